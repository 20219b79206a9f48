"""Man pages and bash completion written from --help (packaging/help_docs.py).

The parser and the completion run on small help texts in the two formats the
programs print (the command line's and the desktop program's); the files
built for the real zelbar are checked against its live --help.
Environment: ZELBAR_PACKAGING_DIR (the generator's folder); ZELBAR_BIN_DIR,
ZELBAR_MAN_DIR and ZELBAR_BASH_COMPLETION for the built files.
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.environ.get("ZELBAR_PACKAGING_DIR",
                                  os.path.join(os.path.dirname(__file__), "..", "..", "packaging")))
import help_docs  # noqa: E402

TOP = """\
Tool: a test program
Usage: tool [OPTIONS] SUBCOMMAND

Options:
  -h,--help                   Print this help message and exit
  --settings TEXT             Settings file

Subcommands:
  run                         Run cases
  eval                        Evaluate a function
"""

RUN = """\
Run cases
Usage: tool run [OPTIONS] cases...

Positionals:
  cases TEXT ... REQUIRED     Case files

Options:
  -h,--help                   Print this help message and exit
  -o,--output TEXT            Output file
  -j,--jobs UINT:POSITIVE     Engines side by side
  --config-dir TEXT           Directory of the settings
  --format TEXT:{csv,json}    Output format
  --a-long-option-that-wraps-its-description TEXT
                              Description on the next line,
                              continued here
"""

EVAL = """\
Evaluate a function
Usage: tool eval [OPTIONS] name [args...]

Positionals:
  name TEXT REQUIRED          Alpha, Beta, Gamma
  args TEXT ...               Arguments in order

Options:
  -h,--help                   Print this help message and exit
"""

DESKTOP = """\
Usage: gui [options]
Desktop program of the model

Options:
  -h, --help           Displays help on commandline options.
  --screenshot <file>  Write a PNG picture of the window after start-up and
                       exit.
"""


class ParseHelp(unittest.TestCase):
    def test_options_with_their_values_and_how_they_complete(self):
        options = {tuple(o.names): o for o in help_docs.parse_help(RUN).options()}
        cases = [  # names, value as shown, kind of completion
            (("-h", "--help"), "", ""),
            (("-o", "--output"), "TEXT", "file"),
            (("-j", "--jobs"), "UINT:POSITIVE", "number"),
            (("--config-dir",), "TEXT", "dir"),
            (("--format",), "TEXT:{csv,json}", "choices"),
            (("--a-long-option-that-wraps-its-description",), "TEXT", "file"),
        ]
        self.assertEqual(sorted(options), sorted(names for names, _, _ in cases))
        for names, value, kind in cases:
            with self.subTest(names=names):
                self.assertEqual(options[names].value, value)
                self.assertEqual(options[names].value_kind(), kind)
        self.assertEqual(options[("--format",)].choices(), ["csv", "json"])
        self.assertEqual(options[("--a-long-option-that-wraps-its-description",)].description,
                         "Description on the next line, continued here")

    def test_subcommands_positionals_usage_and_summary(self):
        top = help_docs.parse_help(TOP)
        self.assertEqual(top.subcommands(), ["run", "eval"])
        self.assertEqual(top.usage, "tool [OPTIONS] SUBCOMMAND")
        self.assertEqual(top.summary, "Tool: a test program")
        positionals = help_docs.parse_help(EVAL).positionals()
        self.assertEqual([(p.name, p.repeated, p.words(), p.takes_files()) for p in positionals],
                         [("name", False, ["Alpha", "Beta", "Gamma"], False), ("args", True, [], False)])
        cases = help_docs.parse_help(RUN).positionals()[0]
        self.assertEqual((cases.name, cases.repeated, cases.takes_files()), ("cases", True, True))

    def test_desktop_program_format(self):
        parsed = help_docs.parse_help(DESKTOP)
        self.assertEqual(parsed.summary, "Desktop program of the model")
        self.assertEqual([(o.names, o.value, o.description) for o in parsed.options()], [
            (["-h", "--help"], "", "Displays help on commandline options."),
            (["--screenshot"], "<file>", "Write a PNG picture of the window after start-up and exit."),
        ])
        self.assertEqual(parsed.subcommands(), [])


class ManPage(unittest.TestCase):
    def test_roff_escapes(self):
        cases = [("a-b", "a\\-b"), (".starts with a dot", "\\&.starts with a dot"),
                 ("'quote", "\\&'quote"), ("back\\slash", "back\\eslash"), ("", "")]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(help_docs.roff(text), expected)

    def test_commands_section_has_every_subcommand_with_its_entries(self):
        helps = {"run": help_docs.parse_help(RUN), "eval": help_docs.parse_help(EVAL)}
        section = help_docs.commands_section("tool", help_docs.parse_help(TOP), helps)
        self.assertTrue(section.startswith("[COMMANDS]\n"))
        self.assertIn('.SS "tool run"', section)
        self.assertIn('.SS "tool eval"', section)
        self.assertLess(section.index('.SS "tool run"'), section.index('.SS "tool eval"'))
        self.assertIn("\\fB\\-o\\fR,\\fB\\-\\-output\\fR TEXT", section)
        self.assertIn("Description on the next line, continued here", section)
        for line in section.splitlines()[1:]:
            self.assertFalse(line.startswith("'"), line)


def complete(script, words, cwd):
    """COMPREPLY of the completion SCRIPT for WORDS (the last one is being typed), sorted."""
    program = f'source "$1" || exit 1; COMP_WORDS=("${{@:2}}"); COMP_CWORD=$(( ${{#COMP_WORDS[@]}} - 1 )); ' \
              f'_{words[0]}; printf "%s\\n" "${{COMPREPLY[@]}}"'
    done = subprocess.run(["bash", "-c", program, "_", os.path.abspath(script), *words], cwd=cwd, capture_output=True,
                          text=True, check=True)
    return sorted(line for line in done.stdout.splitlines() if line)


class Completion(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.cwd = os.path.join(self.dir.name, "cwd")
        os.makedirs(os.path.join(self.cwd, "sub"))
        open(os.path.join(self.cwd, "a.csv"), "w").close()
        self.script = os.path.join(self.dir.name, "tool.bash")
        helps = {"run": help_docs.parse_help(RUN), "eval": help_docs.parse_help(EVAL)}
        with open(self.script, "w") as out:
            out.write(help_docs.completion_script("tool", help_docs.parse_help(TOP), helps))

    def test_replies(self):
        run_options = ["--a-long-option-that-wraps-its-description", "--config-dir", "--format", "--help",
                       "--jobs", "--output", "-h", "-j", "-o"]
        cases = [  # words typed, the last one being completed; replies
            (["tool", ""], ["eval", "run"]),
            (["tool", "r"], ["run"]),
            (["tool", "-"], ["--help", "--settings", "-h"]),
            (["tool", "--settings", ""], ["a.csv", "sub"]),
            (["tool", "--settings", "run", "e"], ["eval"]),  # run is the option's value
            (["tool", "run", "-"], run_options),
            (["tool", "run", ""], ["a.csv", "sub"]),
            (["tool", "run", "a.csv", "-o", "x", "a"], ["a.csv"]),  # cases repeat
            (["tool", "run", "--format", ""], ["csv", "json"]),
            (["tool", "run", "--format", "=", "j"], ["json"]),
            (["tool", "run", "--jobs", ""], []),
            (["tool", "run", "--config-dir", ""], ["sub"]),
            (["tool", "eval", ""], ["Alpha", "Beta", "Gamma"]),
            (["tool", "eval", "-h", "B"], ["Beta"]),
            (["tool", "eval", "Alpha", ""], []),  # arguments are numbers, not files
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(complete(self.script, words, self.cwd), expected)


@unittest.skipUnless(os.environ.get("ZELBAR_MAN_DIR"), "man pages are not built here")
class BuiltFiles(unittest.TestCase):
    """The installed man page and completion describe the zelbar that was built with them."""

    def setUp(self):
        program = os.path.join(os.environ["ZELBAR_BIN_DIR"], "zelbar")
        text = subprocess.run(["zelbar", "--help"], executable=program, capture_output=True, text=True,
                              check=True).stdout
        self.subcommands = help_docs.parse_help(text).subcommands()
        self.assertTrue(self.subcommands)

    def test_man_page_has_every_subcommand(self):
        with open(os.path.join(os.environ["ZELBAR_MAN_DIR"], "zelbar.1"), encoding="utf-8") as page:
            text = page.read()
        for sub in self.subcommands:
            self.assertIn(f'.SS "zelbar {help_docs.roff(sub)}"', text)

    def test_completion_offers_every_subcommand(self):
        with tempfile.TemporaryDirectory() as cwd:
            self.assertEqual(complete(os.environ["ZELBAR_BASH_COMPLETION"], ["zelbar", ""], cwd),
                             sorted(self.subcommands))


if __name__ == "__main__":
    unittest.main()
