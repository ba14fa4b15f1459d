#pragma once

#include <ostream>
#include <string>

// What the demo was asked to do.
struct DemoOptions {
  std::string module;        // the module file; empty: the one the demo is linked with
  std::string scene;         // an asset file; empty: the embedded car
  std::string stickers;      // a sticker file for the asset; empty: the default stickers
  std::string dot;           // where the Graphviz goes ("-": standard output); empty: nowhere
  bool dotCollapse = false;  // fold subtrees without sticker feature into one box
  int depth = -1;            // levels of the trees to print; -1: whole trees up to a size
  bool json = false;         // figures as JSON on standard output
  bool trees = false;        // the JSON gives every view's nodes
  bool timings = true;       // the JSON gives the figures that differ from run to run
  bool help = false;
  bool version = false;
};

// The exit statuses, as --help documents them.
enum DemoStatus { kSuccess = 0, kBadInput = 1, kBadUsage = 2 };

// Reads the command line with getopt_long. False, with a one-line message
// that names the offending argument in `error`, when it cannot be followed.
bool ParseCommandLine(int argc, char** argv, DemoOptions& options, std::string& error);

void PrintUsage(std::ostream& out);
void PrintVersion(std::ostream& out);
