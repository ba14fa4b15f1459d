#pragma once

#include <ostream>
#include <string>

// What the demo was asked to do.
struct DemoOptions {
  std::string module;    // the module file; empty: the one the demo is linked with
  std::string scene;     // an asset file; empty: the embedded car
  std::string stickers;  // a sticker file for the asset; empty: the default stickers
  std::string dot;       // where the Graphviz goes ("-": standard output); empty: nowhere
  int depth = -1;        // levels of the trees to print; -1: whole trees up to a size
  bool json = false;     // figures as JSON on standard output
  bool help = false;
};

// Reads the command line with getopt_long. False, with a message that
// names the offending argument in `error`, when it cannot be followed.
bool ParseCommandLine(int argc, char** argv, DemoOptions& options, std::string& error);

void PrintUsage(std::ostream& out);
