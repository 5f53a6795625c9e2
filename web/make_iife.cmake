# Writes orrery.iife.js: the streaming module's glue, the package's calls
# (api.cjs) and the entry that defines window.Orrery, inside one function, so
# that nothing but Orrery reaches the page's global scope.
#   cmake -DOUTPUT= -DMODULE=<orrery-streaming.js> -DAPI=<api.cjs> -DTAIL=<iife-tail.js> -DVERSION= -P make_iife.cmake
file(READ ${MODULE} module)
file(READ ${API} api)
file(READ ${TAIL} tail)
file(WRITE ${OUTPUT}.new
  "/* Orrery ${VERSION}, for a classic script: <script src=\"orrery.iife.js\"></script> defines Orrery;\n"
  "   Orrery.load() fetches orrery-streaming.wasm from beside this file. */\n"
  "(function (root) {\n"
  "// The module's own checks for CommonJS and AMD must find neither here.\n"
  "var module, exports, define;\n"
  "${module}\n${api}\nvar VERSION = '${VERSION}';\n${tail}"
  "})(typeof globalThis !== 'undefined' ? globalThis : this);\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
