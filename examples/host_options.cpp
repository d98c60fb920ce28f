// Reads the example host's command line. Lines are passed to the library as
// given: no quoting, no trimming.
#include "examples/host_options.h"

namespace host {

// The text is one run of joined literals except for defaultLibrary, which is spliced in after
// "default: ", so the help names whatever library the caller would really load.
std::string Usage(const std::string& defaultLibrary) {
  return "usage: vantrel_host_example [--library PATH] [--material LINE]...\n"
         "                            [--bom-head \"MATNR;IDCLA\" [--bom-component LINE]...] [--preview]\n"
         "\n"
         "Loads the Vantrel library with dlopen and sends through it. The library reads\n"
         "wbs.txt from the current directory when it is loaded.\n"
         "  --library PATH        the library to load (default: " +
         defaultLibrary +
         ")\n"
         "  --material LINE       a material, 16 fields separated by \";\":\n"
         "                        IDCLA;MATNR;MAKTX_IT;MAKTX_EN;MEINS;PESOKG;PRZPIAN;;TPR;ASV;IME;COL;IMI;FIN;ASB;CQE\n"
         "                        each --material is cleared, added and sent on its own, in order\n"
         "  --bom-head LINE       the head of a bill of material, \"MATNR;IDCLA\"; it is sent\n"
         "                        after the materials\n"
         "  --bom-component LINE  a component, POSTP;POSNR;IDNRK;DOKNR;DOKAR;DOKTL;DOKVR;MENGE;MEINS\n"
         "                        (POSTP \"L\" material or \"D\" document); may be repeated\n"
         "  --preview             print the bill-of-material request before it is sent\n"
         "\n"
         "Prints, per call, \"<what>: <export> -> <result>\", then \"<what>: result: <line>\"\n"
         "and \"<what>: packet: <text>\" for each send, and \"bom: preview: <text>\".\n"
         "\n"
         "Exit status: 0 when every line was accepted and every exchange completed (an\n"
         "answer with TYPE \"E\" is SAP's answer, not a failure of the call); 1 when a call\n"
         "returned -1 otherwise (a refused line, a failed exchange, a preview that failed,\n"
         "or a result that does not match its result line); 2 for a bad command line or a\n"
         "library that cannot be loaded.\n";
}

// Walks the arguments once and fills options as it goes, so after Help or Error the struct may
// hold part of the command line. The first decisive argument wins: "--help --bogus" gives Help,
// while "--bogus --help" gives Error. Only Error sets problem.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") return ParseOutcome::Help;
    if (name == "--preview") {
      options.preview = true;
      continue;
    }
    // Names are tested before the value is looked for, so an unknown last option is reported as
    // unknown and not as lacking a value.
    if (name != "--library" && name != "--material" && name != "--bom-head" && name != "--bom-component") {
      problem = "unknown option " + name;
      return ParseOutcome::Error;
    }
    if (i + 1 >= argc) {
      problem = "option " + name + " needs a value";
      return ParseOutcome::Error;
    }
    // The next argument is taken whatever it looks like: "--library --preview" names a library
    // "--preview" and leaves the preview off. The increment keeps the loop from reading the value
    // again as an option.
    const std::string value = argv[++i];
    if (name == "--library")
      options.library = value;
    else if (name == "--material")
      options.materials.push_back(value);
    else if (name == "--bom-head") {
      // Kept apart from the text, so that an empty head still counts as given. A repeated
      // --bom-head replaces the former one, whereas materials and components add up.
      options.bom = true;
      options.bomHead = value;
    } else
      options.bomComponents.push_back(value);
  }
  // Tested after the loop, because a component may stand before its head on the command line.
  if (!options.bomComponents.empty() && !options.bom) {
    problem = "--bom-component needs a --bom-head";
    return ParseOutcome::Error;
  }
  if (options.preview && !options.bom) {
    problem = "--preview needs a --bom-head";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Run;
}

}  // namespace host
