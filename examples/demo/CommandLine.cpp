#include "CommandLine.h"

#include <getopt.h>

#include <cstdlib>

namespace {

const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},        {"module", required_argument, nullptr, 'm'},
    {"scene", required_argument, nullptr, 's'}, {"stickers", required_argument, nullptr, 't'},
    {"dot", required_argument, nullptr, 'g'},   {"depth", required_argument, nullptr, 'd'},
    {"json", no_argument, nullptr, 'j'},        {nullptr, 0, nullptr, 0}};

// Leading ':' : a missing value is told apart from an unknown option.
constexpr char kShortOptions[] = ":hm:s:t:d:j";

bool ParseDepth(const char* text, int& depth) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 100000) return false;
  depth = static_cast<int>(value);
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, DemoOptions& options, std::string& error) {
  opterr = 0;  // the messages are ours
  optind = 1;
  for (int code; (code = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1;) {
    const std::string given = argv[optind - 1];
    switch (code) {
      case 'h':
        options.help = true;
        break;
      case 'm':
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
      case 'j':
        options.json = true;
        break;
      case 'd':
        if (!ParseDepth(optarg, options.depth)) {
          error = "--depth needs a number of levels from 0, not '" + std::string(optarg) + "'";
          return false;
        }
        break;
      case ':':
        error = "option '" + given + "' needs a value";
        return false;
      default:
        error = optopt && given.rfind("--", 0) != 0
                    ? "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'"
                    : "unknown option '" + given + "'";
        return false;
    }
  }
  if (optind < argc) {
    error = "unexpected argument '" + std::string(argv[optind]) + "'";
    return false;
  }
#if !KEL_HAVE_SCENE_IMPORT
  if (!options.scene.empty()) {
    error = "this demo was built without the Open Asset Import Library: --scene is not available";
    return false;
  }
#endif
  if (!options.stickers.empty() && options.scene.empty()) {
    error = "--stickers gives the stickers of an imported scene: it needs --scene";
    return false;
  }
  if (options.json && options.dot == "-") {
    error = "--json and --dot - both write to standard output; give --dot a file";
    return false;
  }
  return true;
}

void PrintUsage(std::ostream& out) {
  out << "usage: kel_rba_demo [options]\n"
         "Shows the sticker module at work on a scene: gives reps stickers, notifies\n"
         "their observers, prints what each view's occurrence tree holds, changes\n"
         "stickers in further rounds and prints what changed.\n"
         "\n"
         "  -s, --scene FILE     import the scene from a 3D asset file (glTF, COLLADA, OBJ,\n"
         "                       IFC, X3D, ...; default: the embedded car)\n"
         "  -t, --stickers FILE  the imported scene's stickers, round by round (default:\n"
         "                       one sticker per material, then one mesh changes)\n"
         "  -d, --depth N        print the trees' first N levels (default: whole trees of\n"
         "                       up to 100 nodes, none beyond)\n"
         "      --dot FILE       write the final trees as Graphviz; \"-\": to standard\n"
         "                       output, with the report on standard error\n"
         "  -j, --json           figures as JSON on standard output, the report on\n"
         "                       standard error\n"
         "  -m, --module FILE    the sticker module file to load (a bare name: in the\n"
         "                       current directory; default: the one the demo links)\n"
         "  -h, --help           this text\n";
}
