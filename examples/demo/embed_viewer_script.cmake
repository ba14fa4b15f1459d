# Writes OUTPUT, a C++ source that defines ViewerScript() as the text of
# SCRIPT, the viewer's bundle. The page inlines it in a <script> element,
# which its text must not close early.
file(READ ${SCRIPT} script)
string(TOLOWER "${script}" lower)
string(FIND "${lower}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds '</script' at ${closing}: it cannot be inlined in the page")
endif()
# three.js's licence travels with its code.
string(FIND "${script}" "Copyright 2010-" licence)
if(licence EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} lost three.js's licence header (esbuild --legal-comments=inline)")
endif()
string(FIND "${script}" ")kelviewer\"" delimiter)
if(NOT delimiter EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds the raw string's delimiter ')kelviewer\"'")
endif()
file(WRITE ${OUTPUT}.new "// Made by embed_viewer_script.cmake from the viewer's bundle.\n"
     "#include \"ViewerScript.h\"\n\n"
     "std::string_view ViewerScript() {\n"
     "  static constexpr char kScript[] = R\"kelviewer(${script})kelviewer\";\n"
     "  return {kScript, sizeof kScript - 1};\n}\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
