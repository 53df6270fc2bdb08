# cmake -DOUTPUT=file.cpp -DBASE=folder -DFILES="a;b" -P K3EmbedFiles.cmake
# Writes a C++ source that holds each file's bytes, for pageAssets() (server/web/page_assets.h):
# the page's static files are part of k3drawd, with no build step when it runs.
set(content "// Made by cmake/K3EmbedFiles.cmake from ${BASE}; not edited by hand.\n")
string(APPEND content "#include \"server/web/page_assets.h\"\n\nnamespace k3 {\nnamespace {\n\n")
set(entries "")
set(index 0)
foreach(name IN LISTS FILES)
  file(READ "${BASE}/${name}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND content "constexpr char kFile${index}[] = {${bytes}};\n")
  string(APPEND entries "        {\"${name}\", {kFile${index}, sizeof kFile${index}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND content "\n}  // namespace\n\nstd::span<const PageAsset> pageAssets() {\n")
string(APPEND content "    static constexpr PageAsset kAssets[] = {\n${entries}    };\n    return kAssets;\n}\n\n}  // namespace k3\n")
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
