#pragma once

#include <ostream>
#include <string>

#include "Diagnostics.h"

// What the demo was asked to do.
struct DemoOptions {
  std::string module;        // the module file; empty: the one the demo is linked with
  std::string scene;         // an asset file (--scene or the one argument); empty: the car
  std::string stickers;      // a sticker file for the asset ("-": standard input); empty: default
  std::string dot;           // where the Graphviz goes ("-": standard output); empty: nowhere
  bool dotCollapse = false;  // fold subtrees without sticker feature into one box
  std::string html;          // where the page goes; empty: nowhere
  std::string glb;           // where the first view's scene goes as binary glTF; empty: nowhere
  bool glbColour = false;    // the glb gives each stack a material
  int depth = -1;            // levels of the trees to print; -1: whole trees up to a size
  bool json = false;         // figures as JSON on standard output
  bool trees = false;        // the JSON gives every view's nodes
  bool timings = true;       // the JSON gives the figures that differ from run to run
  bool strict = false;       // the importer's warnings make the run fail
  Verbosity verbosity = Verbosity::Normal;
  bool help = false;
  bool version = false;
};

// The exit statuses, as --help documents them.
enum DemoStatus { kSuccess = 0, kBadInput = 1, kBadUsage = 2 };

// Reads the command line with getopt_long. False when it cannot be
// followed: getopt has said why on standard error (an unknown, ambiguous or
// incomplete option), or `error` says it in one line.
bool ParseCommandLine(int argc, char** argv, DemoOptions& options, std::string& error);

void PrintUsage(std::ostream& out);
void PrintVersion(std::ostream& out);
