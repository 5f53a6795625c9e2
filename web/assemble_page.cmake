# Writes the page: the template with the style sheet, the WebAssembly module
# and the page's script put in place of their markers, so that the page is
# one file that loads nothing.
#   cmake -DTEMPLATE= -DSTYLE= -DSCRIPT= -DMODULE= -DOUTPUT= -P assemble_page.cmake
file(READ ${TEMPLATE} page)
foreach(part STYLE MODULE SCRIPT)
  file(READ ${${part}} text)
  # Inline, a closing tag inside the text would end the element early.
  string(TOLOWER "${text}" lower)
  if(lower MATCHES "</(script|style)")
    message(FATAL_ERROR "${${part}} holds a closing </script> or </style> tag and cannot be inlined")
  endif()
  set(marker_STYLE "/*@PAGE_STYLE@*/")
  set(marker_MODULE "//@ORRERY_MODULE@")
  set(marker_SCRIPT "//@PAGE_SCRIPT@")
  string(FIND "${page}" "${marker_${part}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no ${marker_${part}}")
  endif()
  string(REPLACE "${marker_${part}}" "${text}" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.new "${page}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
