/*
 * Turns parsed cases into the JSON objects described in export.h, with one helper for each
 * list-valued field. Input, file names and file bodies go through the code page 852 to UTF-8
 * conversion, so every string is valid JSON text. Expected output and after-run files are given as
 * Render lines instead. The page's matcher parses those lines back, so escapes, addresses and a
 * missing final line end survive.
 */
#include "tools/transcript/export.h"

#include "runtime/cp852.h"

namespace transcript {
namespace {

using nlohmann::json;
using rt::cp852::ToUtf8;

json Lines(const Pattern& pattern) { return Render(pattern).lines; }

json NotPossible(const Case& c) {
  json list = json::array();
  for (const Impossibility& i : c.not_possible)
    list.push_back({{"condition", i.condition}, {"reason", i.reason}});
  return list;
}

json Modes(const Case& c) {
  json list = json::array();
  for (Mode mode : c.modes) list.push_back(ModeName(mode));
  return list;
}

json Output(const Case& c) {
  json output = json::object();
  for (Mode mode : c.modes)
    output[ModeName(mode)] = Lines(c.ExpectedOutput(mode));
  return output;
}

json FilesBefore(const Case& c) {
  json list = json::array();
  for (const FileBody& f : c.files)
    list.push_back({{"name", ToUtf8(f.name)},
                    {"text", ToUtf8(f.bytes)},
                    {"mode", f.mode < 0 ? json(nullptr) : json(f.mode)}});
  return list;
}

json FilesAfter(const Case& c) {
  json list = json::array();
  for (const FileBody& f : c.after)
    list.push_back(
        {{"name", ToUtf8(f.name)}, {"lines", Lines(LiteralPattern(f.bytes))}});
  return list;
}

json Missing(const Case& c) {
  json list = json::array();
  for (const std::string& name : c.after_missing) list.push_back(ToUtf8(name));
  return list;
}

}  // namespace

json ExportCases(const std::vector<Case>& cases) {
  json list = json::array();
  for (const Case& c : cases) {
    // The key names are the page's contract listed in export.h, so renaming one breaks the page.
    list.push_back({{"id", c.id},
                    {"name", c.name},
                    {"titleHu", c.title_hu},
                    {"tied", c.tied_reason},
                    {"notPossible", NotPossible(c)},
                    {"modes", Modes(c)},
                    {"heapLimit", c.heap_limit},
                    {"input", ToUtf8(c.input)},
                    {"files", FilesBefore(c)},
                    {"output", Output(c)},
                    {"exitCode", c.exit_code},
                    {"after", FilesAfter(c)},
                    {"afterMissing", Missing(c)}});
  }
  return list;
}

}  // namespace transcript
