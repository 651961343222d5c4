/*
 * Handles the files of a run's directory. ListDirectory takes the snapshot of names, kinds and
 * contents that RunOnce and CheckFiles compare, WriteFile stores bytes exactly as given, and
 * PlaceFiles draws what each named data file starts as. Every draw comes from the run's Random, so
 * the same run places the same files.
 */
#include "fuzz/sweep_workdir.h"

#include <fstream>
#include <iterator>
#include <set>

namespace sweep {

namespace fs = std::filesystem;

Listing ListDirectory(const fs::path& dir) {
  Listing listing;
  // Only the top level is listed, and a directory is recorded without contents.
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    Entry entry;
    entry.directory = e.is_directory();
    if (!entry.directory) {
      std::ifstream in(e.path(), std::ios::binary);
      entry.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    listing[e.path().filename().string()] = std::move(entry);
  }
  return listing;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PlaceFiles(Random& random, const fs::path& dir,
                const std::vector<DataFile>& files, const Seeds& seeds) {
  std::set<std::string> placed;
  for (const DataFile& f : files) {
    if (f.name.empty()) continue;
    const std::string name(f.name);
    placed.insert(name);
    // One draw picks how the file starts: below 30 no file, 30 to 33 a directory of that name, 34
    // to 39 a read-only file, and 40 and up a writable file.
    const std::size_t choice = random.Below(100);
    if (choice < 30) continue;
    if (choice < 34) {
      fs::create_directory(dir / name);
      continue;
    }
    const auto seeded = seeds.files.find(name);
    std::string bytes;
    // Seeded contents are used 40% of the time when any exist, and 60% of those are mutated.
    // Otherwise the rule's sample is used, and without a sample the file is empty.
    if (seeded != seeds.files.end() && random.Percent(40)) {
      bytes = random.Pick(seeded->second);
      if (random.Percent(60)) bytes = Mutate(random, bytes, seeded->second);
    } else if (f.sample != nullptr) {
      bytes = f.sample(random);
    }
    WriteFile(dir / name, bytes);
    if (choice < 40) {
      fs::permissions(dir / name, fs::perms::owner_read |
                                      fs::perms::group_read |
                                      fs::perms::others_read);
    }
  }
  // Seed files whose names no rule lists are each placed 30% of the time, and half of those are
  // mutated.
  for (const auto& [name, contents] : seeds.files) {
    if (placed.contains(name) || !random.Percent(30)) continue;
    std::string bytes = random.Pick(contents);
    if (random.Percent(50)) bytes = Mutate(random, bytes, contents);
    WriteFile(dir / name, bytes);
  }
}

}  // namespace sweep
