# Writes a file of the browser build from its template: the WebAssembly
# module (and, for the page, its style sheet and script) put in place of
# their markers, so that the result is one file that loads nothing.
#   cmake -DTEMPLATE= -DOUTPUT= -DMODULE= [-DSTYLE=] [-DSCRIPT=] -P fill_template.cmake
set(marker_STYLE "/*@PAGE_STYLE@*/")
set(marker_MODULE "//@ORRERY_MODULE@")
set(marker_SCRIPT "//@PAGE_SCRIPT@")
file(READ ${TEMPLATE} content)
foreach(part STYLE MODULE SCRIPT)
  if(NOT DEFINED ${part})
    continue()
  endif()
  file(READ ${${part}} text)
  # Inline in a page, a closing tag inside the text would end its element
  # early.
  string(TOLOWER "${text}" lower)
  if(lower MATCHES "</(script|style)")
    message(FATAL_ERROR "${${part}} holds a closing </script> or </style> tag and cannot be inlined")
  endif()
  string(FIND "${content}" "${marker_${part}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no ${marker_${part}}")
  endif()
  string(REPLACE "${marker_${part}}" "${text}" content "${content}")
endforeach()
file(WRITE ${OUTPUT}.new "${content}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
