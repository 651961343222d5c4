/*
 * Finds a named section in a 64-bit ELF image held in memory. Every offset and count is checked
 * against the image size, so a damaged file gives an empty span rather than a read outside it.
 */
#include "runtime/platform/elf_sections.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace rt::detail::platform::elf {
namespace {

// The bytes a section header describes, or nothing when they do not lie
// inside the file.
std::span<const std::byte> SectionBytes(std::span<const std::byte> file,
                                        const Elf64_Shdr& sh) {
  // SHT_NOBITS sections occupy no file bytes; the size test subtracts so that offset plus size
  // cannot wrap.
  if (sh.sh_type == SHT_NOBITS || sh.sh_offset > file.size() ||
      sh.sh_size > file.size() - sh.sh_offset)
    return {};
  return file.subspan(sh.sh_offset, sh.sh_size);
}

// The whole section table must fit after e_shoff, counted by division so nothing overflows, and
// the names section index must lie within it.
bool ValidHeader(std::span<const std::byte> file, const Elf64_Ehdr& eh) {
  return std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
         eh.e_ident[EI_CLASS] == ELFCLASS64 &&
         eh.e_shentsize == sizeof(Elf64_Shdr) && eh.e_shoff <= file.size() &&
         eh.e_shnum <= (file.size() - eh.e_shoff) / sizeof(Elf64_Shdr) &&
         eh.e_shstrndx < eh.e_shnum;
}

std::span<const std::byte> MapFile(const char* path) {
  std::span<const std::byte> mapped;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mapped;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                     MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED)
      mapped = {static_cast<const std::byte*>(p),
                static_cast<std::size_t>(st.st_size)};
  }
  ::close(fd);
  return mapped;
}

}  // namespace

std::span<const std::byte> FindSection(std::span<const std::byte> file,
                                       std::string_view name) {
  Elf64_Ehdr eh;
  if (file.size() < sizeof eh) return {};
  std::memcpy(&eh, file.data(), sizeof eh);
  if (!ValidHeader(file, eh)) return {};
  auto header = [&](std::size_t i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, file.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  };
  const std::span<const std::byte> names =
      SectionBytes(file, header(eh.e_shstrndx));
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = header(i);
    // The section's name needs room for name.size() characters plus its terminating zero. For a
    // 4-byte name in a 15-byte names section, offset 10 passes (5 > 4) and offset 11 is skipped.
    if (sh.sh_name >= names.size() || names.size() - sh.sh_name <= name.size())
      continue;
    const auto* at = reinterpret_cast<const char*>(names.data()) + sh.sh_name;
    if (std::string_view(at, name.size()) == name && at[name.size()] == '\0')
      return SectionBytes(file, sh);
  }
  return {};
}

std::span<const std::byte> OwnExecutable() {
  // The file is mapped read-only once, on the first call, and kept. The span is empty when the
  // file cannot be opened, is empty, or cannot be mapped.
  static const std::span<const std::byte> file = MapFile("/proc/self/exe");
  return file;
}

}  // namespace rt::detail::platform::elf
