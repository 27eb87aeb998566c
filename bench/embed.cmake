# Writes OUT, a C header with one byte array per file of FILES, named after the file
# (printout_chart.console -> printout_chart_console), and its length.
set(text "// Generated from tests/golden by bench/embed.cmake.\n")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  string(REPLACE "." "_" name ${name})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR length "${digits} / 2")
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  string(APPEND text "static const unsigned char ${name}[] = {${bytes}};\n")
  string(APPEND text "enum { ${name}_length = ${length} };\n")
endforeach()
file(WRITE ${OUT} "${text}")
