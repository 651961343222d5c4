/*
 * Parses a WebAssembly module's binary sections with a bounds-checked Reader and puts them to
 * three uses. Sections splits the module once into id, name and bounds. ElfImageOfWasm counts
 * imported functions and maps the name section's indices onto code bodies. It copies the .debug_
 * sections, with those functions as symbols, into a minimal 64-bit ELF file. FunctionSites walks
 * each body's instructions to record calls and trapping instructions at their module offsets, and
 * WithSection drops the .debug_ sections and appends one custom section.
 */
#include "tools/linetable/wasm.h"

#include <elf.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace linetable {
namespace {

constexpr std::byte kMagic[] = {std::byte{0},   std::byte{'a'}, std::byte{'s'},
                                std::byte{'m'}, std::byte{1},   std::byte{0},
                                std::byte{0},   std::byte{0}};
constexpr std::uint8_t kCustomSection = 0;
constexpr std::uint8_t kImportSection = 2;
constexpr std::uint8_t kCodeSection = 10;
constexpr std::uint8_t kFunctionNames = 1;  // subsection of "name"

// A bounds-checked reader of a module's bytes.
class Reader {
 public:
  // pos lets a reader start inside bytes; each reader here is given a span that ends where its
  // section or body ends.
  Reader(std::span<const std::byte> bytes, std::size_t pos = 0)
      : bytes_(bytes), pos_(pos) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t pos() const { return pos_; }

  std::uint8_t Peek() const {
    if (AtEnd()) throw std::runtime_error("truncated WebAssembly module");
    return static_cast<std::uint8_t>(bytes_[pos_]);
  }

  std::uint8_t Byte() {
    const std::uint8_t b = Peek();
    ++pos_;
    return b;
  }

  // Unsigned LEB128: seven bits per byte, lowest first, while the high bit is set; e.g. 0xE5 0x8E
  // 0x26 gives 101 + 14·128 + 38·16384 = 624485. A number still continuing after ten bytes throws.
  std::uint64_t Leb() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = Byte();
      value |= std::uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) return value;
    }
    throw std::runtime_error("malformed number in WebAssembly module");
  }

  std::span<const std::byte> Take(std::uint64_t size) {
    // Compares with the bytes left rather than adding size to pos_, so a huge size read from the
    // module cannot wrap around.
    if (size > bytes_.size() - pos_)
      throw std::runtime_error("truncated WebAssembly module");
    const auto part = bytes_.subspan(pos_, size);
    pos_ += size;
    return part;
  }

  // A LEB byte count followed by that many bytes, taken as they are.
  std::string Name() {
    const auto bytes = Take(Leb());
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

 private:
  std::span<const std::byte> bytes_;
  std::size_t pos_;
};

struct Section {
  std::uint8_t id = 0;
  std::string name;          // of a custom section
  std::size_t start = 0;     // of the section's id byte
  std::size_t contents = 0;  // after the name of a custom section
  std::size_t end = 0;
};

std::vector<Section> Sections(std::span<const std::byte> wasm) {
  if (!IsWasm(wasm)) throw std::runtime_error("not a WebAssembly module");
  std::vector<Section> sections;
  // Sections start right after the kMagic bytes that IsWasm has checked.
  Reader r(wasm, sizeof kMagic);
  while (!r.AtEnd()) {
    Section s;
    s.start = r.pos();
    s.id = r.Byte();
    const std::uint64_t size = r.Leb();
    const std::size_t body = r.pos();
    // Take checks that the whole body is present before anything inside it is read.
    r.Take(size);
    s.end = r.pos();
    // The name is read with a reader ending at this section, so a name length past the section
    // throws.
    Reader inner(wasm.first(s.end), body);
    if (s.id == kCustomSection) s.name = inner.Name();
    s.contents = inner.pos();
    sections.push_back(s);
  }
  return sections;
}

void SkipLimits(Reader& r) {
  const std::uint8_t flags = r.Byte();
  r.Leb();
  // Bit 0 of the flags says a maximum follows the minimum.
  if (flags & 1) r.Leb();
}

std::size_t ImportedFunctions(std::span<const std::byte> wasm,
                              const Section& s) {
  Reader r(wasm.first(s.end), s.contents);
  std::size_t functions = 0;
  // Function indices count imported functions first, so this count shifts the name section's
  // indices onto the code section's bodies.
  for (std::uint64_t n = r.Leb(); n > 0; --n) {
    r.Name();
    r.Name();
    switch (r.Byte()) {
      case 0:  // a function: its type
        r.Leb();
        ++functions;
        break;
      case 1:  // a table: its element type, then limits
        r.Byte();
        SkipLimits(r);
        break;
      case 2: SkipLimits(r); break;  // a memory
      case 3:                        // a global: type and mutability
        r.Byte();
        r.Byte();
        break;
      default: throw std::runtime_error("unknown import in WebAssembly module");
    }
  }
  return functions;
}

std::map<std::uint64_t, std::string> FunctionNames(
    std::span<const std::byte> wasm, const Section& s) {
  std::map<std::uint64_t, std::string> names;
  Reader r(wasm.first(s.end), s.contents);
  // Walks subsections as id, LEB size and body; only function names are read, and the others are
  // skipped whole by Take.
  while (!r.AtEnd()) {
    const std::uint8_t kind = r.Byte();
    const std::uint64_t size = r.Leb();
    const std::size_t start = r.pos();
    r.Take(size);
    if (kind != kFunctionNames) continue;
    // Bounded at this subsection's end so a bad count cannot read into the next one; a repeated
    // index keeps its last name.
    Reader f(wasm.first(start + size), start);
    for (std::uint64_t n = f.Leb(); n > 0; --n) {
      const std::uint64_t index = f.Leb();
      names[index] = f.Name();
    }
  }
  return names;
}

struct Function {
  std::uint64_t start, end;  // in the code section's contents
  std::string name;
};

std::vector<Function> Functions(
    std::span<const std::byte> wasm, const Section& code, std::size_t imported,
    const std::map<std::uint64_t, std::string>& names) {
  std::vector<Function> functions;
  Reader r(wasm.first(code.end), code.contents);
  const std::uint64_t count = r.Leb();
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t size = r.Leb();
    // Measured from the code section's contents, the base that DWARF addresses use, and starting
    // after the body's size prefix.
    const std::size_t start = r.pos() - code.contents;
    r.Take(size);
    // Defined function i has index imported + i; bodies without a name are left out of the
    // symbols.
    const auto name = names.find(imported + i);
    if (name != names.end())
      functions.push_back({start, start + size, name->second});
  }
  return functions;
}

// Appends raw bytes of an object.
template <class T>
void Put(std::vector<std::byte>& out, const T& value) {
  const auto* p = reinterpret_cast<const std::byte*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

std::uint32_t AddString(std::string& table, std::string_view s) {
  // The offset is taken before the append; the tables here start with one NUL, so offset 0 is the
  // empty name.
  const auto offset = static_cast<std::uint32_t>(table.size());
  table.append(s);
  table.push_back('\0');
  return offset;
}

void PutLeb(std::vector<std::byte>& out, std::uint64_t value) {
  // The do-while writes a single zero byte for 0; e.g. 300 becomes 0xAC 0x02.
  do {
    std::uint8_t b = value & 0x7F;
    value >>= 7;
    if (value != 0) b |= 0x80;
    out.push_back(std::byte{b});
  } while (value != 0);
}

// Skips a block type: empty, one value type, or a type index (signed LEB).
void SkipBlockType(Reader& r) {
  const std::uint8_t next = r.Peek();
  // An index is a signed LEB but is only skipped, and Leb consumes the same bytes whatever their
  // sign.
  if (next == 0x40 || (next >= 0x6F && next <= 0x7F))
    r.Byte();
  else
    r.Leb();
}

bool IsLoadOrStore(std::uint8_t op) { return op >= 0x28 && op <= 0x3E; }
bool IsIntegerDivision(std::uint8_t op) {
  return (op >= 0x6D && op <= 0x70) || (op >= 0x7F && op <= 0x82);
}
bool IsTruncation(std::uint8_t op) {
  return (op >= 0xA8 && op <= 0xAB) || (op >= 0xAE && op <= 0xB1);
}

// The 0xFC instructions: saturating truncations, bulk memory and tables.
// Returns whether this one can trap.
bool SkipPrefixed(Reader& r, std::uint64_t sub) {
  // Each case reads exactly the sub-instruction's immediates; the saturating truncations 0 to 7
  // have none and never trap, while the memory and table accesses can trap on bounds.
  switch (sub) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return false;
    case 8:
      r.Leb();
      r.Byte();
      return true;                  // memory.init
    case 9: r.Leb(); return false;  // data.drop
    case 10:
      r.Byte();
      r.Byte();
      return true;                   // memory.copy
    case 11: r.Byte(); return true;  // memory.fill
    case 12:
    case 14:
      r.Leb();
      r.Leb();
      return true;                   // table.init, copy
    case 13: r.Leb(); return false;  // elem.drop
    case 15:
    case 16: r.Leb(); return false;  // table.grow, size
    case 17: r.Leb(); return true;   // table.fill
    default: throw std::runtime_error("unknown 0xFC instruction in module");
  }
}

// Reads one instruction's immediates; returns whether it is a site.
bool SkipImmediates(Reader& r, std::uint8_t op, std::uint32_t& opcode) {
  // opcode is written only for 0xFC, so other instructions keep the single byte the caller put in
  // it.
  switch (op) {
    case 0x00: return false;  // unreachable: Binaryen drops it where dead
    case 0x02:
    case 0x03:
    case 0x04: SkipBlockType(r); return false;
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x26:
    case 0xD2: r.Leb(); return false;
    case 0x0E:  // br_table: the targets, then the default
      for (std::uint64_t n = r.Leb(); n > 0; --n) r.Leb();
      r.Leb();
      return false;
    case 0x10:
    case 0x12: r.Leb(); return true;  // call, return_call
    case 0x11:
    // Two indices: a type, then a table.
    case 0x13:
      r.Leb();
      r.Leb();
      return true;
    case 0x1C:
      // A vector of value types, one byte each.
      for (std::uint64_t n = r.Leb(); n > 0; --n) r.Byte();
      return false;
    case 0x3F:
    case 0x40: r.Byte(); return false;  // memory.size, grow
    case 0x41:
    case 0x42: r.Leb(); return false;
    case 0x43: r.Take(4); return false;
    case 0x44: r.Take(8); return false;
    case 0xD0: r.Byte(); return false;  // ref.null
    case 0xFC: {
      const std::uint64_t sub = r.Leb();
      opcode = 0xFC00u | static_cast<std::uint32_t>(sub);
      return SkipPrefixed(r, sub);
    }
    default: break;
  }
  // Loads and stores carry an alignment and an offset and can trap on bounds.
  if (IsLoadOrStore(op)) {
    r.Leb();
    r.Leb();
    return true;
  }
  // Instructions in these ranges are treated as having no immediates; of them only integer
  // division and truncation count as sites, since they can trap.
  if (op <= 0x1B || (op >= 0x45 && op <= 0xC4) || op == 0xD1)
    return IsIntegerDivision(op) || IsTruncation(op);
  throw std::runtime_error("unknown instruction in WebAssembly module");
}

std::vector<Site> SitesOfBody(std::span<const std::byte> wasm,
                              std::size_t start, std::size_t end) {
  Reader r(wasm.first(end), start);
  // Local declarations come first: each group is a count and one value type byte.
  for (std::uint64_t n = r.Leb(); n > 0; --n) {  // the locals
    r.Leb();
    r.Byte();
  }
  std::vector<Site> sites;
  // The reader ends at the body's end, so the loop stops after the body's last instruction.
  while (!r.AtEnd()) {
    const std::size_t at = r.pos();
    const std::uint8_t op = r.Byte();
    std::uint32_t opcode = op;
    if (SkipImmediates(r, op, opcode))
      sites.push_back({at, r.pos() - at, opcode});
  }
  return sites;
}

}  // namespace

std::vector<std::vector<Site>> FunctionSites(std::span<const std::byte> wasm) {
  // Only the first code section is read; the result has one list per defined function, imports
  // excluded.
  for (const Section& s : Sections(wasm)) {
    if (s.id != kCodeSection) continue;
    std::vector<std::vector<Site>> functions;
    Reader r(wasm.first(s.end), s.contents);
    for (std::uint64_t n = r.Leb(); n > 0; --n) {
      const std::uint64_t size = r.Leb();
      const std::size_t start = r.pos();
      r.Take(size);
      functions.push_back(SitesOfBody(wasm, start, start + size));
    }
    return functions;
  }
  throw std::runtime_error("module without code");
}

bool IsWasm(std::span<const std::byte> bytes) {
  return bytes.size() >= sizeof kMagic &&
         std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

std::vector<std::byte> ElfImageOfWasm(std::span<const std::byte> wasm,
                                      std::uint64_t& codeOffset) {
  const std::vector<Section> sections = Sections(wasm);
  std::size_t imported = 0;
  std::map<std::uint64_t, std::string> names;
  const Section* code = nullptr;
  for (const Section& s : sections) {
    if (s.id == kImportSection) imported = ImportedFunctions(wasm, s);
    if (s.id == kCustomSection && s.name == "name")
      names = FunctionNames(wasm, s);
    if (s.id == kCodeSection) code = &s;
  }
  if (code == nullptr) throw std::runtime_error("module without code");
  codeOffset = code->contents;

  // The ELF file: header, the DWARF sections' contents, the symbols and
  // their names, the section names, then the section headers.
  std::vector<std::byte> out(sizeof(Elf64_Ehdr));
  // Index 0 is the null section header that ELF reserves.
  std::vector<Elf64_Shdr> headers(1);
  std::string sectionNames(1, '\0');
  // Appends contents at the current end of out, with alignment 1, and returns the new header's
  // index.
  auto addSection = [&](std::string_view name, std::uint32_t type,
                        std::span<const std::byte> contents) {
    Elf64_Shdr sh{};
    sh.sh_name = AddString(sectionNames, name);
    sh.sh_type = type;
    sh.sh_offset = out.size();
    sh.sh_size = contents.size();
    sh.sh_addralign = 1;
    out.insert(out.end(), contents.begin(), contents.end());
    headers.push_back(sh);
    return headers.size() - 1;
  };
  for (const Section& s : sections)
    if (s.id == kCustomSection && s.name.starts_with(".debug_"))
      addSection(s.name, SHT_PROGBITS,
                 wasm.subspan(s.contents, s.end - s.contents));

  std::string symbolNames(1, '\0');
  // The first symbol is left zeroed as ELF's null symbol.
  std::vector<std::byte> symbols(sizeof(Elf64_Sym));
  for (const Function& f : Functions(wasm, *code, imported, names)) {
    Elf64_Sym sym{};
    sym.st_name = AddString(symbolNames, f.name);
    sym.st_info = ELF64_ST_INFO(STB_GLOBAL, STT_FUNC);
    // SHN_ABS with the body's code-contents offset as the value puts the symbols in the same
    // address space as the DWARF.
    sym.st_shndx = SHN_ABS;
    sym.st_value = f.start;
    sym.st_size = f.end - f.start;
    Put(symbols, sym);
  }
  const std::size_t symtab = addSection(".symtab", SHT_SYMTAB, symbols);
  headers[symtab].sh_entsize = sizeof(Elf64_Sym);
  // sh_info is one past the last local symbol; only the null symbol comes before the globals.
  headers[symtab].sh_info = 1;
  headers[symtab].sh_addralign = 8;
  const std::size_t strtab = addSection(
      ".strtab", SHT_STRTAB,
      std::as_bytes(std::span(symbolNames.data(), symbolNames.size())));
  // Links the symbol table to the names its st_name offsets point into.
  headers[symtab].sh_link = static_cast<std::uint32_t>(strtab);
  // Added before the contents are taken so that the table holds its own name; addSection records a
  // further copy appended after those contents, so its offset is replaced with this one.
  const std::uint32_t shstrName = AddString(sectionNames, ".shstrtab");
  const std::size_t shstrtab = addSection(
      ".shstrtab", SHT_STRTAB,
      std::as_bytes(std::span(sectionNames.data(), sectionNames.size())));
  headers[shstrtab].sh_name = shstrName;

  while (out.size() % 8 != 0) out.push_back(std::byte{0});
  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_EXEC;
  eh.e_machine = EM_NONE;
  eh.e_version = EV_CURRENT;
  // The section headers follow the padding to 8 bytes, and e_shoff points at them.
  eh.e_shoff = out.size();
  eh.e_ehsize = sizeof eh;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  // One header per DWARF section plus four: the null one, .symtab, .strtab and .shstrtab.
  eh.e_shnum = static_cast<std::uint16_t>(headers.size());
  eh.e_shstrndx = static_cast<std::uint16_t>(shstrtab);
  for (const Elf64_Shdr& sh : headers) Put(out, sh);
  // The header goes last into the space reserved at the start, once e_shoff, e_shnum and
  // e_shstrndx are known.
  std::memcpy(out.data(), &eh, sizeof eh);
  return out;
}

std::vector<std::byte> WithSection(std::span<const std::byte> wasm,
                                   std::string_view name,
                                   std::span<const std::byte> contents) {
  // Starts with the module's kMagic bytes, then copies each kept section whole, in order.
  std::vector<std::byte> out(wasm.begin(), wasm.begin() + sizeof kMagic);
  for (const Section& s : Sections(wasm)) {
    if (s.id == kCustomSection && s.name.starts_with(".debug_")) continue;
    out.insert(out.end(), wasm.begin() + s.start, wasm.begin() + s.end);
  }
  std::vector<std::byte> body;
  // The custom section's body is the name's length, the name, then contents; e.g. ".rtlines" with
  // 4 bytes gives 1 + 8 + 4 = 13, so the section is 15 bytes with its id and one-byte size.
  PutLeb(body, name.size());
  const auto nameBytes = std::as_bytes(std::span(name.data(), name.size()));
  body.insert(body.end(), nameBytes.begin(), nameBytes.end());
  body.insert(body.end(), contents.begin(), contents.end());
  out.push_back(std::byte{kCustomSection});
  PutLeb(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace linetable
