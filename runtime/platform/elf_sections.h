// The sections of the running program's own executable file, for the
// platform layers of systems whose executables are 64-bit ELF files.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace rt::detail::platform::elf {

// The named section of a 64-bit ELF file held in memory; empty when the
// file has no such section or is not such a file. Every offset is checked
// to lie inside the file.
std::span<const std::byte> FindSection(std::span<const std::byte> file,
                                       std::string_view name);

// The running program's executable file, mapped for reading on first use
// and kept until the process ends; empty when it cannot be read.
std::span<const std::byte> OwnExecutable();

}  // namespace rt::detail::platform::elf
