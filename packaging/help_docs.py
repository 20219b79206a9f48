#!/usr/bin/env python3
"""Man pages and bash completion written from the programs' own --help.

  help_docs.py man PROGRAM --name TEXT --version V --out FILE.1 [--include FILE.h2m]
  help_docs.py completion PROGRAM --out FILE

`man` runs help2man on PROGRAM; for a program with subcommands it adds a
COMMANDS section with each subcommand's help. `completion` writes a bash
completion function for PROGRAM's subcommands, options and option values.
Both run at build time, so the installed pages and completions always match
the programs they come with. The programs run headless and with their
settings directory in a scratch folder, so nothing of the user's is read or
written.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

# An entry line: indented tag, two or more blanks, description.
ENTRY = re.compile(r"^( {1,8})(\S(?:.*?\S)?)(?: {2,}(\S.*))?$")
SECTION = re.compile(r"^(\S[^:]*):\s*$")
OPTION_NAME = re.compile(r"(?<![\w-])(--?[A-Za-z0-9?][\w-]*)")
# The next name of an option's tag ("-o,--output TEXT", "-h, --help").
NEXT_OPTION_NAME = re.compile(r"\s*,?\s*(--?[A-Za-z0-9?][\w-]*)")
NUMBER_TYPES = ("INT", "UINT", "FLOAT", "NUMBER", "DOUBLE", "SIZE")


@dataclass
class Entry:
    tag: str
    description: str = ""


@dataclass
class Option:
    names: list
    value: str = ""  # the value's type as the help shows it; empty for a flag
    description: str = ""

    def value_kind(self):
        """How the value completes: '' (no value), 'choices', 'number', 'dir' or 'file'."""
        if not self.value:
            return ""
        if self.choices():
            return "choices"
        if self.value.upper().startswith(NUMBER_TYPES):
            return "number"
        if any("dir" in n.lower() for n in self.names) or "DIR" in self.value.upper():
            return "dir"
        return "file"

    def choices(self):
        match = re.search(r"\{([^}]*)\}", self.value)
        return [c.strip() for c in match.group(1).split(",") if c.strip()] if match else []


@dataclass
class Positional:
    name: str
    description: str = ""
    repeated: bool = False  # "args ...": takes every word from here on

    def words(self):
        """Names a positional takes when its help is just a comma-separated list of them."""
        text = self.description.strip()
        if re.fullmatch(r"[A-Za-z_]\w*(?:, [A-Za-z_]\w*)+", text):
            return text.split(", ")
        return []

    def takes_files(self):
        return bool(re.search(r"\bfiles?\b", f"{self.name} {self.description}", re.IGNORECASE))


@dataclass
class Help:
    text: str
    usage: str = ""
    summary: str = ""
    sections: dict = field(default_factory=dict)  # heading -> [Entry]

    def options(self):
        found = []
        for entry in self.sections.get("Options", []):
            names = []
            rest = entry.tag
            while True:
                match = NEXT_OPTION_NAME.match(rest)
                if not match:
                    break
                names.append(match.group(1))
                rest = rest[match.end():]
            if names:
                found.append(Option(names, rest.strip(), entry.description))
        return found

    def positionals(self):
        return [Positional(e.tag.split()[0], e.description, "..." in e.tag.split())
                for e in self.sections.get("Positionals", [])]

    def subcommands(self):
        return [e.tag.split()[0] for e in self.sections.get("Subcommands", [])]


def parse_help(text):
    """Reads the usage line, the first line of description and the entries of each section."""
    result = Help(text)
    section = None
    for line in text.splitlines():
        if line.startswith("Usage:"):
            result.usage = line[len("Usage:"):].strip()
            continue
        heading = SECTION.match(line)
        if heading:
            section = result.sections.setdefault(heading.group(1), [])
            continue
        if not line.strip():
            continue
        if section is None:
            if not line.startswith(" ") and not result.summary:
                result.summary = line.strip()
            continue
        entry = ENTRY.match(line)
        continuation = len(line) - len(line.lstrip()) > 8  # a wrapped description
        if continuation or not entry:
            if section:
                last = section[-1]
                last.description = f"{last.description} {line.strip()}".strip()
            continue
        section.append(Entry(entry.group(2), entry.group(3) or ""))
    return result


def program_environment(scratch):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"  # the desktop program prints its help without a display
    env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
    env["XDG_RUNTIME_DIR"] = os.path.join(scratch, "runtime")
    env["HOME"] = scratch
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def run_help(program, args, env):
    """The help text of PROGRAM ARGS --help, with the program called by its bare name."""
    name = os.path.basename(program)
    done = subprocess.run([name, *args, "--help"], executable=program, env=env, capture_output=True,
                          text=True, timeout=60, check=False)
    if done.returncode != 0:
        raise SystemExit(f"help_docs: '{name} {' '.join(args)} --help' exited with {done.returncode}: "
                         f"{done.stderr.strip()}")
    return done.stdout


# ----------------------------------------------------------------- man page

def roff(text):
    """Text as roff prints it: backslashes and hyphens escaped, no control character first."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def roff_tag(tag):
    """An option's tag with its names in bold."""
    parts = OPTION_NAME.split(tag)
    out = []
    for i, part in enumerate(parts):
        out.append(f"\\fB{roff(part)}\\fR" if i % 2 else roff(part))
    return "".join(out)


def commands_section(name, top, helps):
    """The [COMMANDS] part of a help2man include file: each subcommand with its usage and entries."""
    lines = ["[COMMANDS]"]
    for sub in top.subcommands():
        sub_help = helps[sub]
        lines.append(f'.SS "{roff(name)} {roff(sub)}"')
        if sub_help.summary:
            lines.append(roff(sub_help.summary))
        if sub_help.usage:
            lines += [".PP", f"\\fB{roff(sub_help.usage.split()[0])}\\fR {roff(' '.join(sub_help.usage.split()[1:]))}"]
        for heading in ("Positionals", "Options"):
            for entry in sub_help.sections.get(heading, []):
                tag = roff_tag(entry.tag) if heading == "Options" else f"\\fI{roff(entry.tag)}\\fR"
                lines += [".TP", tag, roff(entry.description)]
    return "\n".join(lines) + "\n"


def write_man(args):
    help2man = shutil.which("help2man")
    if not help2man:
        raise SystemExit("help_docs: help2man not found (Debian package help2man)")
    program = os.path.abspath(args.program)
    name = os.path.basename(program)
    with tempfile.TemporaryDirectory() as scratch:
        env = program_environment(scratch)
        top = parse_help(run_help(program, [], env))
        helps = {sub: parse_help(run_help(program, [sub], env)) for sub in top.subcommands()}
        include = os.path.join(scratch, f"{name}.h2m")
        with open(include, "w", encoding="utf-8") as out:
            if helps:
                out.write(commands_section(name, top, helps))
            if args.include:
                with open(args.include, encoding="utf-8") as extra:
                    out.write(extra.read())
        # help2man calls the program by its bare name, so the page shows no build path.
        env["PATH"] = os.path.dirname(program) + os.pathsep + env.get("PATH", "")
        tmp_out = args.out + ".tmp"
        done = subprocess.run([help2man, "--no-info", "--section=1", f"--name={args.name}",
                               f"--version-string={args.version}", f"--include={include}",
                               f"--output={tmp_out}", name], env=env, capture_output=True, text=True,
                              timeout=120, check=False)
        if done.returncode != 0:
            raise SystemExit(f"help_docs: help2man failed for {name}: {done.stderr.strip()}")
        os.replace(tmp_out, args.out)


# ----------------------------------------------------------- bash completion

def quote_words(words):
    return shlex.quote(" ".join(words))


def value_cases(command, options):
    """case arms for the word after an option that takes a value."""
    arms = []
    for option in options:
        kind = option.value_kind()
        if not kind:
            continue
        pattern = "|".join(f"{command}:{n}" for n in option.names)
        if kind == "choices":
            action = f"_zelbar_words {quote_words(option.choices())}"
        elif kind == "dir":
            action = "_zelbar_dirs"
        elif kind == "file":
            action = "_zelbar_files"
        else:
            action = "COMPREPLY=()"
        arms.append(f"        {pattern}) {action}; return ;;")
    return arms


# Steps over an option's value, written "--option value" or "--option=value".
SKIP_VALUE = "(( i++ )); [[ ${COMP_WORDS[i]} == = ]] && (( i++ ))"


def completion_script(name, top, helps):
    function = "_" + re.sub(r"\W", "_", name)
    value_options = [n for o in top.options() if o.value_kind() for n in o.names]
    lines = [
        f"# bash completion for {name}, written from its --help when it was built.",
        "",
        "_zelbar_words() { local IFS=$' \\t\\n'; COMPREPLY=($(compgen -W \"$1\" -- \"$cur\")); }",
        "_zelbar_files() { local IFS=$'\\n'; compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\")); }",
        "_zelbar_dirs() { local IFS=$'\\n'; compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\")); }",
        "",
        f"{function}()",
        "{",
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev= i command= positional=0",
        "    (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}",
        "    # --option=value: the value is completed as the word after --option",
        "    if [[ $cur == = ]]; then cur=; elif [[ $prev == = ]] && (( COMP_CWORD > 1 )); then prev=${COMP_WORDS[COMP_CWORD-2]}; fi",
        "    for (( i = 1; i < COMP_CWORD; i++ )); do",
        "        case ${COMP_WORDS[i]} in",
    ]
    if value_options:
        lines.append(f"            {'|'.join(value_options)}) {SKIP_VALUE} ;;")
    lines += [
        "            -*) ;;",
        "            *) command=${COMP_WORDS[i]}; break ;;",
        "        esac",
        "    done",
        "    # Count the positionals typed after the command, skipping options and their values.",
        "    if [[ -n $command ]]; then",
        "        for (( i++; i < COMP_CWORD; i++ )); do",
        '            case "$command:${COMP_WORDS[i]}" in',
        "                *:=) (( i++ )) ;;",
    ]
    for sub, sub_help in helps.items():
        names = [f"{sub}:{n}" for o in sub_help.options() if o.value_kind() for n in o.names]
        if names:
            lines.append(f"                {'|'.join(names)}) {SKIP_VALUE} ;;")
    lines += [
        "                *:-*) ;;",
        "                *) (( positional++ )) ;;",
        "            esac",
        "        done",
        "    fi",
        '    case "$command:$prev" in',
    ]
    lines += value_cases("", top.options())
    for sub, sub_help in helps.items():
        lines += value_cases(sub, sub_help.options())
    lines += [
        "    esac",
        '    if [[ -z $command ]]; then',
        f"        if [[ $cur == -* ]]; then _zelbar_words {quote_words(n for o in top.options() for n in o.names)}",
        f"        else _zelbar_words {quote_words(top.subcommands())}; fi",
        "        return",
        "    fi",
        '    if [[ $cur == -* ]]; then',
        "        case $command in",
    ]
    for sub, sub_help in helps.items():
        lines.append(f"            {shlex.quote(sub)}) _zelbar_words {quote_words(n for o in sub_help.options() for n in o.names)} ;;")
    lines += [
        "        esac",
        "        return",
        "    fi",
        "    COMPREPLY=()",
        '    case "$command" in',
    ]
    for sub, sub_help in helps.items():
        arms = []
        positionals = sub_help.positionals()
        for index, positional in enumerate(positionals):
            test = f"(( positional >= {index} ))" if positional.repeated else f"(( positional == {index} ))"
            if positional.words():
                arms.append(f"{test} && _zelbar_words {quote_words(positional.words())}")
            elif positional.takes_files():
                arms.append(f"{test} && _zelbar_files")
        if arms:
            lines.append(f"        {shlex.quote(sub)}) {'; '.join(arms)} ;;")
    lines += [
        "    esac",
        "    return 0",
        "}",
        f"complete -F {function} {name}",
        "",
    ]
    return "\n".join(lines)


def write_completion(args):
    program = os.path.abspath(args.program)
    name = os.path.basename(program)
    with tempfile.TemporaryDirectory() as scratch:
        env = program_environment(scratch)
        top = parse_help(run_help(program, [], env))
        helps = {sub: parse_help(run_help(program, [sub], env)) for sub in top.subcommands()}
    tmp_out = args.out + ".tmp"
    with open(tmp_out, "w", encoding="utf-8") as out:
        out.write(completion_script(name, top, helps))
    os.replace(tmp_out, args.out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="what", required=True)
    man = commands.add_parser("man")
    man.add_argument("program")
    man.add_argument("--name", required=True, help="the NAME line's description")
    man.add_argument("--version", required=True)
    man.add_argument("--include", help="help2man include file with further sections")
    man.add_argument("--out", required=True)
    completion = commands.add_parser("completion")
    completion.add_argument("program")
    completion.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    (write_man if args.what == "man" else write_completion)(args)


if __name__ == "__main__":
    main(sys.argv[1:])
