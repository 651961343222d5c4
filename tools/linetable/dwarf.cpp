/*
 * Builds line ranges from the DWARF line programs of an ELF file, or of a WebAssembly module
 * turned into an ELF image. ReadRanges opens the file, and RangesOfElf walks each compilation
 * unit. ReadUnit turns each pair of consecutive line rows into a Range. It replaces the location
 * of inlined code with that of the outermost call and clips the range to the function symbol that
 * ReadSymbols found. Ranges that no symbol holds, or whose file is under runtime/, keep no line,
 * routine or file.
 */
#include "tools/linetable/dwarf.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tools/linetable/wasm.h"

namespace linetable {
namespace {

// The function symbols of the file, by start address.
struct Symbol {
  // One past the routine's last byte, start plus st_size; for unsized symbols this is the start
  // itself until ReadSymbols links labels.
  std::uint64_t end;
  std::string routine;
};
using Symbols = std::map<std::uint64_t, Symbol>;

// A symbol in a section of code that names no section or label.
bool IsCodeLabel(Elf* elf, const GElf_Sym& sym, const char* name) {
  GElf_Shdr section;
  Elf_Scn* scn = elf_getscn(elf, sym.st_shndx);
  // Empty names and names starting with '.' are refused, and the symbol's section must hold
  // executable code.
  return name[0] != '.' && name[0] != '\0' && scn != nullptr &&
         gelf_getshdr(scn, &section) != nullptr &&
         (section.sh_flags & SHF_EXECINSTR) != 0;
}

// Symbols converted from a Windows executable carry no sizes, and there the
// file's own local routines (lambdas among them) are untyped labels in the
// code. So when no routine has a size, the untyped labels count as routines
// too, and each reaches up to the next one.
Symbols ReadSymbols(Elf* elf) {
  Symbols routines, labels;
  bool sized = false;
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr;
       scn = elf_nextscn(elf, scn)) {
    GElf_Shdr sh;
    if (gelf_getshdr(scn, &sh) == nullptr || sh.sh_type != SHT_SYMTAB) continue;
    Elf_Data* data = elf_getdata(scn, nullptr);
    // A zero entry size would divide by zero, so such a table counts as empty.
    const std::size_t count = sh.sh_entsize ? sh.sh_size / sh.sh_entsize : 0;
    for (std::size_t i = 0; data != nullptr && i < count; ++i) {
      GElf_Sym sym;
      const char* name = nullptr;
      // Symbols at address 0 and symbols without a readable name are skipped.
      if (gelf_getsym(data, static_cast<int>(i), &sym) == nullptr ||
          sym.st_value == 0 ||
          (name = elf_strptr(elf, sh.sh_link, sym.st_name)) == nullptr)
        continue;
      const Symbol symbol{sym.st_value + sym.st_size, RoutineName(name)};
      if (GELF_ST_TYPE(sym.st_info) == STT_FUNC) {
        // try_emplace keeps the first symbol seen at an address; later aliases of it are ignored.
        routines.try_emplace(sym.st_value, symbol);
        // One function with a nonzero size is enough to use the function symbols alone.
        sized = sized || sym.st_size != 0;
      } else if (GELF_ST_TYPE(sym.st_info) == STT_NOTYPE &&
                 IsCodeLabel(elf, sym, name)) {
        labels.try_emplace(sym.st_value, symbol);
      }
    }
  }
  if (sized) return routines;
  // merge moves only labels at addresses no function already takes, so functions win over labels
  // there.
  routines.merge(labels);
  // Each entry ends where the next starts: entries at 0x100 and 0x140 give the first the end
  // 0x140. The last entry keeps start plus its zero size, so no address falls inside it.
  for (auto it = routines.begin(); it != routines.end(); ++it)
    if (const auto next = std::next(it); next != routines.end())
      it->second.end = next->first;
  return routines;
}

const Symbol* SymbolAt(const Symbols& symbols, std::uint64_t address) {
  // upper_bound finds the first entry starting after the address, and the one before it is the
  // last that starts at or before it. For an entry at 0x100 ending at 0x120, the address 0x130
  // finds it but lies past its end, so the result is null.
  auto it = symbols.upper_bound(address);
  if (it == symbols.begin()) return nullptr;
  --it;
  return address < it->second.end ? &it->second : nullptr;
}

struct Location {
  std::string file;
  std::uint32_t line = 0;
};

// A stretch of code inlined into a routine that is not inlined itself, and
// the place of that outermost call.
struct InlinedCall {
  // Half-open: start is included, end is not.
  std::uint64_t start, end;
  Location call;
};

// Records the outermost inlined calls under `die` and its siblings.
void FindInlinedCalls(Dwarf_Die* die, Dwarf_Files* files, std::size_t nfiles,
                      std::vector<InlinedCall>& out) {
  do {
    // Other DIEs are searched into their children, but an inlined subroutine's children are not,
    // so only outermost calls are recorded. The continue jumps to the sibling step of the loop.
    if (dwarf_tag(die) != DW_TAG_inlined_subroutine) {
      Dwarf_Die child;
      if (dwarf_child(die, &child) == 0)
        FindInlinedCalls(&child, files, nfiles, out);
      continue;
    }
    Dwarf_Attribute attr;
    Dwarf_Word file = 0, line = 0;
    // Calls with no call file or line, or with a file index past the unit's file table, are
    // skipped.
    if (dwarf_formudata(dwarf_attr(die, DW_AT_call_file, &attr), &file) != 0 ||
        dwarf_formudata(dwarf_attr(die, DW_AT_call_line, &attr), &line) != 0 ||
        file >= nfiles)
      continue;
    const char* name = dwarf_filesrc(files, file, nullptr, nullptr);
    if (name == nullptr) continue;
    Dwarf_Addr base = 0, start = 0, end = 0;
    // dwarf_ranges returns the offset of the next range while there is one, so every address range
    // of the call is recorded.
    for (std::ptrdiff_t off = 0;
         (off = dwarf_ranges(die, off, &base, &start, &end)) > 0;)
      out.push_back({start, end, {name, static_cast<std::uint32_t>(line)}});
  } while (dwarf_siblingof(die, die) == 0);
}

// For code inlined into a routine, the place of the outermost call.
void UseOutermostCall(const std::vector<InlinedCall>& calls,
                      std::uint64_t address, Location& at) {
  // Takes the first recorded call that holds the address.
  for (const InlinedCall& c : calls)
    if (address >= c.start && address < c.end) {
      at = c.call;
      return;
    }
}

// The ranges of one compilation unit's line program.
void ReadUnit(Dwarf_Die* cu, const Symbols& symbols, std::vector<Range>& out) {
  Dwarf_Lines* lines = nullptr;
  std::size_t count = 0;
  if (dwarf_getsrclines(cu, &lines, &count) != 0) return;
  Dwarf_Files* files = nullptr;
  std::size_t nfiles = 0;
  std::vector<InlinedCall> calls;
  Dwarf_Die child;
  if (dwarf_getsrcfiles(cu, &files, &nfiles) == 0 &&
      dwarf_child(cu, &child) == 0)
    FindInlinedCalls(&child, files, nfiles, calls);
  // Row i and row i+1 bound one range [address of i, address of i+1). The last row has no next
  // row, and an end-sequence row starts no range.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    Dwarf_Line* row = dwarf_onesrcline(lines, i);
    Dwarf_Line* next = dwarf_onesrcline(lines, i + 1);
    bool endSequence = false;
    Dwarf_Addr start = 0, end = 0;
    int line = 0;
    if (dwarf_lineendsequence(row, &endSequence) != 0 || endSequence ||
        dwarf_lineaddr(row, &start) != 0 || dwarf_lineaddr(next, &end) != 0 ||
        dwarf_lineno(row, &line) != 0 || start == 0 || end <= start)
      continue;  // a gap, or code the linker dropped
    // Starts with no line, routine or file; they are set only when the checks below pass.
    Range r{start, end, 0, {}, {}};
    const char* file = dwarf_linesrc(row, nullptr, nullptr);
    Location at{file != nullptr ? file : "", static_cast<std::uint32_t>(line)};
    // The inlined call is chosen by the range's start address alone.
    UseOutermostCall(calls, start, at);
    at.file = ReportedPath(at.file);
    const Symbol* symbol = SymbolAt(symbols, start);
    // Example: a row from 0x1000 to 0x1030 in a symbol ending at 0x1020 becomes the range 0x1000
    // to 0x1020 with the outer line.
    if (symbol != nullptr && !at.file.empty() &&
        !at.file.starts_with("runtime/")) {
      // Padding after the routine's end belongs to no routine.
      r.end = std::min<std::uint64_t>(r.end, symbol->end);
      r.line = at.line;
      r.routine = symbol->routine;
      r.file = at.file;
    }
    // Ranges without a line are kept too, so their addresses still appear in the table.
    out.push_back(std::move(r));
  }
}

struct CloseFile {
  // Owns a heap int that holds the descriptor, closing the descriptor and freeing the int
  // together.
  void operator()(int* fd) const {
    ::close(*fd);
    delete fd;
  }
};
struct EndElf {
  void operator()(Elf* elf) const { elf_end(elf); }
};
struct EndDwarf {
  void operator()(Dwarf* dwarf) const { dwarf_end(dwarf); }
};

}  // namespace

std::string RoutineName(const char* symbol) {
  int status = 0;
  // On failure __cxa_demangle returns null with a nonzero status, and the symbol is used as given;
  // std::free accepts the null.
  char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  std::string name = status == 0 ? demangled : symbol;
  std::free(demangled);
  // The name is cut at its first '(' (the whole name when there is none). A lambda such as
  // "MainBlock()::{lambda()#1}::operator()() const" becomes "MainBlock".
  return name.substr(0, name.find('('));
}

std::string ReportedPath(std::string path) {
  // Only one leading "./" is removed; other paths come back unchanged.
  if (path.starts_with("./")) path.erase(0, 2);
  return path;
}

namespace {

std::vector<Range> RangesOfElf(Elf* file) {
  std::unique_ptr<Dwarf, EndDwarf> dwarf(
      dwarf_begin_elf(file, DWARF_C_READ, nullptr));
  if (!dwarf) return {};  // built without debugging information
  // The symbols come from the same ELF that the DWARF handle reads.
  const Symbols symbols = ReadSymbols(dwarf_getelf(dwarf.get()));
  std::vector<Range> ranges;
  Dwarf_Off offset = 0, next = 0;
  std::size_t headerSize = 0;
  while (dwarf_nextcu(dwarf.get(), offset, &next, &headerSize, nullptr, nullptr,
                      nullptr) == 0) {
    Dwarf_Die cu;
    // A unit's DIE sits right after its header, at offset plus headerSize.
    if (dwarf_offdie(dwarf.get(), offset + headerSize, &cu) != nullptr)
      ReadUnit(&cu, symbols, ranges);
    offset = next;
  }
  return ranges;
}

// A WebAssembly module's ranges, as offsets in the module.
std::vector<Range> RangesOfWasm(std::span<const std::byte> wasm) {
  // ElfImageOfWasm fills codeOffset; adding it to every range below turns addresses in the image
  // into offsets in the module.
  std::uint64_t codeOffset = 0;
  std::vector<std::byte> image = ElfImageOfWasm(wasm, codeOffset);
  // elf_memory reads the image in place. image is declared first and so is destroyed after elf.
  std::unique_ptr<Elf, EndElf> elf(
      elf_memory(reinterpret_cast<char*>(image.data()), image.size()));
  if (!elf) throw std::runtime_error("cannot read the module's DWARF");
  std::vector<Range> ranges = RangesOfElf(elf.get());
  for (Range& r : ranges) {
    r.start += codeOffset;
    r.end += codeOffset;
  }
  return ranges;
}

}  // namespace

std::vector<Range> ReadRanges(const std::string& path) {
  // libelf requires elf_version before other calls.
  elf_version(EV_CURRENT);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  char magic[8] = {};
  // A short file reads fewer than 8 bytes; gcount sizes the span that IsWasm checks.
  in.read(magic, sizeof magic);
  if (IsWasm(std::as_bytes(
          std::span(magic, static_cast<std::size_t>(in.gcount()))))) {
    // Rewinds to read the whole module, magic included.
    in.seekg(0);
    const std::string bytes((std::istreambuf_iterator<char>(in)),
                            std::istreambuf_iterator<char>());
    return RangesOfWasm(std::as_bytes(std::span(bytes.data(), bytes.size())));
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  // The descriptor is owned here, so it is closed on every path, throws included; elf is declared
  // later and ends before the close.
  std::unique_ptr<int, CloseFile> file(new int(fd));
  std::unique_ptr<Elf, EndElf> elf(elf_begin(fd, ELF_C_READ, nullptr));
  if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
    throw std::runtime_error(path + " is not an ELF file");
  return RangesOfElf(elf.get());
}

}  // namespace linetable
