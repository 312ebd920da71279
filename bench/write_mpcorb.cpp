// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the made-up MPCORB.DAT to a path and its gzip beside it (PATH.gz), for runs of
// the program by hand and for the window's tests.
//
//   write_mpcorb PATH [BODIES]     (BODIES: 1 500 000 unless given)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mpcorb_generator.h"

namespace {

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s PATH [BODIES]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  std::size_t bodies = velmoran::bench::kMpcorbBodies;
  if (argc == 3) {
    char* end = nullptr;
    const unsigned long long given = std::strtoull(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || given == 0) {
      std::fprintf(stderr, "%s: BODIES must be a positive whole number, not \"%s\"\n", argv[0], argv[2]);
      return 2;
    }
    bodies = std::size_t(given);
  }
  const std::string text = velmoran::bench::GenerateMpcorb(bodies);
  if (!WriteFile(path, text)) {
    std::perror(path.c_str());
    return 1;
  }
  if (!WriteFile(path + ".gz", velmoran::bench::GzipOf(text))) {
    std::perror((path + ".gz").c_str());
    return 1;
  }
  return 0;
}
