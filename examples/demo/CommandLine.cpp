/*
 * Turns the command line into DemoOptions and prints the usage and version texts. ParseCommandLine
 * lets getopt_long go through the options, takes a leftover argument as the scene, and then checks
 * what the options mean together through Conflicts. A request for help or the version skips that
 * last check. Parsing works on getopt's global variables (optind, opterr, optarg), so two calls
 * must not run at the same time.
 */
#include "CommandLine.h"

#include <getopt.h>

#include <cstdlib>
#include <vector>

namespace {

// Codes for options without a short letter. They start at 256, above every character code, so they
// cannot clash with the letters that the same switch handles.
enum LongOnly { kDotCollapse = 256, kTrees, kNoTimings, kStrict, kGlb, kGlbColour, kHtml };

// The null third field makes getopt_long return the fourth field as the code instead of storing it
// somewhere. The all-zero entry ends the table and must stay last. A new option needs an entry
// here, a case in ParseCommandLine and a line in PrintUsage.
const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                           {"version", no_argument, nullptr, 'V'},
                           {"module", required_argument, nullptr, 'm'},
                           {"scene", required_argument, nullptr, 's'},
                           {"stickers", required_argument, nullptr, 't'},
                           {"dot", required_argument, nullptr, 'g'},
                           {"dot-collapse", no_argument, nullptr, kDotCollapse},
                           {"glb", required_argument, nullptr, kGlb},
                           {"glb-colour", no_argument, nullptr, kGlbColour},
                           {"html", required_argument, nullptr, kHtml},
                           {"depth", required_argument, nullptr, 'd'},
                           {"json", no_argument, nullptr, 'j'},
                           {"trees", no_argument, nullptr, kTrees},
                           {"no-timings", no_argument, nullptr, kNoTimings},
                           {"strict", no_argument, nullptr, kStrict},
                           {"quiet", no_argument, nullptr, 'q'},
                           {"verbose", no_argument, nullptr, 'v'},
                           {nullptr, 0, nullptr, 0}};

// A colon after a letter means that it takes an argument. There is no 'g' here: in the table it
// only serves as the code of --dot.
constexpr char kShortOptions[] = "hVm:s:t:d:jqv";

// Takes a whole decimal number from 0 to 100000 and leaves `depth` alone otherwise. "12" passes;
// "" and "x" fail because no digit was read, "3x" because text is left over. A number too large
// for long comes back from strtol as its limit and fails the range test, which also keeps the cast
// to int exact.
bool ParseDepth(const char* text, int& depth) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 100000) return false;
  depth = static_cast<int>(value);
  return true;
}

// The checks between options, once all are read; empty when they agree.
std::string Conflicts(const DemoOptions& options) {
#if !KEL_HAVE_SCENE_IMPORT
  if (!options.scene.empty())
    return "this demo was built without the Open Asset Import Library: --scene is not available";
#endif
#if !KEL_HAVE_VIEWER
  if (!options.html.empty())
    return "this demo was built without the page viewer (it needs npm at configure time): "
           "--html is not available";
#endif
  // The checks run in order and the first that fails is the only one told, so a user with two
  // conflicts sees them one at a time.
  if (!options.stickers.empty() && options.scene.empty())
    return "--stickers gives the stickers of an imported scene: it needs a scene file";
  // Standard output can carry one document only; this check and the next cover the pairs among
  // --json, --dot and --html.
  if (options.json && options.dot == "-")
    return "--json and --dot - both write to standard output; give --dot a file";
  if ((options.json || options.dot == "-") && options.html == "-")
    return "--html - writes to standard output, as --json and --dot - do; give --html a file";
  if (options.dotCollapse && options.dot.empty()) return "--dot-collapse needs --dot";
#if !KEL_HAVE_GLB
  if (!options.glb.empty())
    return "this demo was built without the Open Asset Import Library: --glb is not available";
#endif
  if (options.glb == "-") return "--glb writes a binary file: give it a file name, not \"-\"";
  if (options.glbColour && options.glb.empty()) return "--glb-colour needs --glb";
  if (options.trees && !options.json) return "--trees gives the JSON's trees: it needs --json";
  // `timings` starts as true, so false means that --no-timings was given.
  if (!options.timings && !options.json) return "--no-timings shapes the JSON: it needs --json";
  if (options.strict && options.scene.empty())
    return "--strict makes the importer's warnings an error: it needs a scene";
  return "";
}

}  // namespace

// Expects `options` with its default values, since only what the command line names is written.
// After a false return `options` may be partly filled. An empty `error` then means that getopt has
// already printed the reason, so callers should pass `error` in empty.
bool ParseCommandLine(int argc, char** argv, DemoOptions& options, std::string& error) {
  // getopt names the program after argv[0]; it is told by its name alone.
  std::vector<char*> arguments(argv, argv + argc);
  // Must outlive the loop, because arguments[0] points into it. It is a std::string rather than a
  // literal because getopt_long takes pointers to non-const char.
  std::string name = "kel_rba_demo";
  if (!arguments.empty()) arguments[0] = name.data();
  arguments.push_back(nullptr);  // as argv ends
  opterr = 1;  // getopt's own messages for unknown, ambiguous and incomplete options
  // Starts the scan at the first argument again, even if getopt has run before in this process.
  optind = 1;
  // Kept apart until all options are read, so that giving both is noticed in either order.
  bool quiet = false, verbose = false;
  for (int code;
       (code = getopt_long(argc, arguments.data(), kShortOptions, kOptions, nullptr)) != -1;) {
    switch (code) {
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case 'm':
        // Copied into a string. When an option is repeated, the last value stays.
        options.module = optarg;
        break;
      case 's':
        options.scene = optarg;
        break;
      case 't':
        options.stickers = optarg;
        break;
      case 'g':
        options.dot = optarg;
        break;
      case kDotCollapse:
        options.dotCollapse = true;
        break;
      case kGlb:
        options.glb = optarg;
        break;
      case kGlbColour:
        options.glbColour = true;
        break;
      case kHtml:
        options.html = optarg;
        break;
      case 'j':
        options.json = true;
        break;
      case kTrees:
        options.trees = true;
        break;
      case kNoTimings:
        options.timings = false;
        break;
      case kStrict:
        options.strict = true;
        break;
      case 'q':
        quiet = true;
        break;
      case 'v':
        verbose = true;
        break;
      case 'd':
        // A bad depth ends the parsing at once; options after it are not read.
        if (!ParseDepth(optarg, options.depth)) {
          error = "--depth needs a number of levels from 0, not '" + std::string(optarg) + "'";
          return false;
        }
        break;
      // getopt_long returns '?' for an unknown option or a missing argument, and `error` stays as
      // it was.
      default:
        return false;  // getopt has said why
    }
  }
  // getopt has moved the arguments after the options.
  if (optind < argc && options.scene.empty()) options.scene = arguments[optind++];
  // Anything still left is one too many. With "a.glb b.glb", a.glb has become the scene and b.glb
  // is named here; with "--scene a.glb b.glb" the scene was already set, so b.glb is refused as
  // well.
  if (optind < argc) {
    error = "unexpected argument '" + std::string(arguments[optind]) +
            "': one scene file at most, given alone or with --scene";
    return false;
  }
  if (quiet && verbose) {
    error = "-q and -v ask for opposite things: give one of them";
    return false;
  }
  options.verbosity = quiet ? Verbosity::Quiet : verbose ? Verbosity::Verbose : Verbosity::Normal;
  // Comes before Conflicts, so "--help --trees" still shows the help although --trees alone is
  // refused. Unknown options, extra arguments and -q with -v have failed by now.
  if (options.help || options.version) return true;
  // Also clears `error` when the options agree.
  error = Conflicts(options);
  return error.empty();
}

// One string literal joined from adjacent pieces, so each line needs its own \n. The text is kept
// by hand: the options must match kOptions and kShortOptions, and the exit statuses DemoStatus.
void PrintUsage(std::ostream& out) {
  out << "usage: kel_rba_demo [options] [FILE]\n"
         "Shows the sticker module at work on a scene: gives reps stickers, notifies\n"
         "their observers, prints what each view's occurrence tree holds, changes\n"
         "stickers in further rounds and prints what changed.\n"
         "\n"
         "  -s, --scene FILE     import the scene from a 3D asset file (glTF, COLLADA, OBJ,\n"
         "                       IFC, X3D, ...; also given as the one argument FILE;\n"
         "                       default: the embedded car)\n"
         "  -t, --stickers FILE  the imported scene's stickers and edits, round by round\n"
         "                       (\"-\": standard input; default: one sticker per material,\n"
         "                       then one mesh changes; the grammar: docs/sticker-files.md)\n"
         "  -d, --depth N        print the root and the N levels below it (default: whole\n"
         "                       trees of up to 100 nodes; of a larger tree, the part with\n"
         "                       sticker features, the rest folded)\n"
         "      --dot FILE       write the final trees as Graphviz, left to right; \"-\": to\n"
         "                       standard output, with the report on standard error\n"
         "      --dot-collapse   in the Graphviz, fold each subtree without sticker\n"
         "                       feature into one box that counts its nodes\n"
         "      --glb FILE       write the first view's scene after the last round as\n"
         "                       binary glTF: a node per occurrence, each with its path\n"
         "                       and sticker stack in extras.kel (docs/glb.md)\n"
         "      --glb-colour     in the glb, give each distinct stack a material of its\n"
         "                       own, so that any glTF viewer shows the stacks\n"
         "      --html FILE      write one page that opens in a browser: the scene in\n"
         "                       3D coloured by stack, a legend of stacks, the tree of\n"
         "                       occurrences, each round (docs/viewer.md)\n"
         "  -j, --json           figures as JSON on standard output, the report on\n"
         "                       standard error\n"
         "      --trees          with --json: every view's nodes, with their stickers\n"
         "      --no-timings     with --json: leave out the times and memory, so that two\n"
         "                       runs compare byte for byte\n"
         "      --strict         the importer's warnings about an asset fail the run\n"
         "  -q, --quiet          errors only on standard error: no warnings, remarks or\n"
         "                       progress\n"
         "  -v, --verbose        every remark of the importer, and the module's load and\n"
         "                       the teardown check\n"
         "  -m, --module FILE    the sticker module file to load (a bare name: in the\n"
         "                       current directory; default: the one the demo links)\n"
         "  -V, --version        the version\n"
         "  -h, --help           this text\n"
         "\n"
         "Diagnostics go to standard error, each line after \"kel_rba_demo: \".\n"
         "\n"
         "Exit status: 0 when every round ran and every output was written; 1 for bad\n"
         "input (a module, asset or sticker file that cannot be used, a scene that\n"
         "cannot be exported, an importer's warning with --strict, or an output that\n"
         "cannot be written, a closed pipe included, which ends the run without a\n"
         "message); 2 for bad usage (options).\n";
}

void PrintVersion(std::ostream& out) { out << "kel_rba_demo " << KEL_PROJECT_VERSION << "\n"; }
