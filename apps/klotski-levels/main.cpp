// klotski-levels: builds the level packs and checks them.
//   klotski-levels build [--seed N] [--out DIR] [--classic FILE]
//   klotski-levels check DIR
#include <cstdlib>
#include <iostream>
#include <string>

#include "apps/klotski-levels/pack_builder.hpp"
#include "apps/klotski-levels/solver_minimum.hpp"
#include "engine/core/log.hpp"

namespace {

int usage() {
  std::cerr << "usage: klotski-levels build [--seed N] [--out DIR] [--classic FILE]\n"
               "       klotski-levels check DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string command = argv[1];
  // The board check reports rejected boards in the error log; the tool prints its own lines.
  engine::log::setStderrEnabled(false);
  if (command == "check") {
    if (argc != 3) return usage();
    klotski::CheckSummary summary;
    int problems = klotski::checkPacks(argv[2], klotski::solverMinimum, std::cout, &summary);
    std::cerr << argv[2] << ": " << summary.levels << " levels in " << summary.packs << " packs, " << summary.stars
              << " full stars, " << problems << " problem(s)\n";
    return problems ? 1 : 0;
  }
  if (command == "build") {
    klotski::BuildOptions options;
    options.outDir = "assets/levels";
    options.classicFile = "apps/klotski-levels/classic-layouts.tsv";
    for (int i = 2; i < argc; ++i) {
      std::string arg = argv[i];
      if (i + 1 >= argc) return usage();
      std::string value = argv[++i];
      if (arg == "--seed") {
        char* end = nullptr;
        options.seed = std::strtoull(value.c_str(), &end, 10);
        if (!end || *end) return usage();
      } else if (arg == "--out") {
        options.outDir = value;
      } else if (arg == "--classic") {
        options.classicFile = value;
      } else {
        return usage();
      }
    }
    return klotski::buildPacks(options, klotski::solverMinimum, std::cout);
  }
  return usage();
}
