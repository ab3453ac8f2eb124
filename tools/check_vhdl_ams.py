#!/usr/bin/env python3
"""Checks generated reaction and component files against VHDL-AMS with ghdl.

Usage: tools/check_vhdl_ams.py [FOLDER]   (default: tests/data/expected_reactions)
       tools/check_vhdl_ams.py --system GENERATED_FILES [COMMAND_FILE]

With --system, GENERATED_FILES is the generated_files folder of a system:
every source its command file lists (COMMAND_FILE, or the folder's only
*.pat) is checked in the listed order, the system's natures package as
written, then the components, the reaction entities and
the test bench with the rewrites below (the test bench's instances of the
reaction entities are checked like those of the components).

Debian's ghdl analyses VHDL-AMS (--ams) but stops with an internal error on
any entity with terminal ports, so each file is checked twice:

1. Syntax: ghdl parses the whole file before it analyses any unit, so a
   syntax error anywhere is reported before that internal error. The file
   passes when ghdl reports no positioned diagnostic.
2. Semantics: a copy of every file is analysed in compile order (natures
   package, components, reaction entities) after these rewrites:
   - the terminal ports of an entity become terminals of its architecture;
   - every port association "F => A" of an instance is checked here (F must
     be a port of the instantiated component, every port must be associated)
     and becomes "quantity port_check_N across A to N_REF;", N the nature
     of F, so ghdl checks that A is a terminal of F's nature; the
     architecture it names must be one of the component's.
   Everything else (context clauses, generics and positional generic maps,
   quantity declarations, simultaneous statements, 'dot, math_real powers,
   entity and architecture names of the instances) is analysed as written.
   Each architecture must also hold as many simultaneous statements as it
   declares through quantities.

The natures package is a stand-in written here after the shared contract:
one nature per nature name the files use, with its reference terminal
X_REF and its alias X_CELL.
"""

import pathlib
import re
import subprocess
import sys
import tempfile

GHDL = ["ghdl"]
FLAGS = ["--std=08", "--ams"]
POSITIONED = re.compile(r"^[^:\s]+\.vhdl?:\d+:\d+:", re.M)
PORT_CLAUSE = re.compile(r"\n\s*port\s*\((.*?)\)\s*;(\s*end\s+entity)", re.S | re.I)
INSTANCE = re.compile(
    r"(\w+)\s*:\s*entity\s+(\w+)\s*\((\w+)\)(\s*generic\s+map\s*\([^)]*\))?"
    r"\s*port\s+map\s*\(([^;]*)\)\s*;", re.I)
ARCHITECTURE = re.compile(r"(architecture\s+\w+\s+of\s+\w+\s+is\b)", re.I)


def strip_comments(text):
    return re.sub(r"--[^\n]*", "", text)


def port_declarations(text):
    """[(names, nature)] of the entity's port clause, names in lower case."""
    match = PORT_CLAUSE.search(strip_comments(text))
    if not match:
        return []
    ports = []
    for declaration in match.group(1).split(";"):
        names, _, nature = declaration.partition(":")
        words = names.split()
        if not words:
            continue  # an empty declaration is ghdl's syntax error to report
        if words[0].lower() != "terminal":
            raise ValueError("not a terminal port: " + declaration.strip())
        listed = " ".join(words[1:])
        ports.append(([n.strip().lower() for n in listed.split(",")], nature.strip()))
    return ports


def natures_used(texts):
    natures = {}
    for text in texts:
        for nature in re.findall(r"\bterminal\s+[\w\s,]+:\s*(\w+)", strip_comments(text), re.I):
            natures.setdefault(nature.lower(), nature)
    return sorted(natures.values(), key=str.lower)


def package_text(natures):
    lines = ["package biological_systems_pkg is",
             '  subtype CONCENTRATION is real tolerance "concentration";',
             '  subtype FLUX is real tolerance "flux";']
    for n in natures:
        lines.append(f"  nature {n} is CONCENTRATION across FLUX through {n}_REF reference;")
    for n in natures:
        lines.append(f"  alias {n}_CELL is {n}_REF;")
    lines.append("end package biological_systems_pkg;")
    return "\n".join(lines) + "\n"


def ghdl(command, path, workdir):
    result = subprocess.run(GHDL + [command] + FLAGS + [f"--workdir={workdir}", str(path)],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def architectures(text):
    return {a.lower() for a in re.findall(r"\barchitecture\s+(\w+)\s+of\b", text, re.I)}


def rewritten(text, components, bodies):
    """The file with terminal ports moved inside and port maps turned into checks."""
    problems = []
    ports = port_declarations(text)
    text = PORT_CLAUSE.sub(r"\2", strip_comments(text), count=1)
    if ports:
        local = "".join(f"\n  terminal {', '.join(names)} : {nature};" for names, nature in ports)
        text = ARCHITECTURE.sub(lambda m: m.group(1) + local, text, count=1)

    checks = []

    def instance(match):
        label, entity, architecture, generics, associations = match.groups()
        declared = components.get(entity.lower())
        if declared is None:
            problems.append(f"{label}: no component file for entity {entity}")
            return match.group(0)
        if architecture.lower() not in bodies[entity.lower()]:
            problems.append(f"{label}: {entity} has no architecture {architecture}")
        natures = {name: nature for names, nature in declared for name in names}
        seen = []
        for association in associations.split(","):
            formal, _, actual = association.partition("=>")
            formal = formal.strip().lower()
            if formal not in natures:
                problems.append(f"{label}: {entity} has no port {formal}")
                continue
            seen.append(formal)
            checks.append(f"\n  quantity port_check_{len(checks) + 1} across "
                          f"{actual.strip()} to {natures[formal]}_REF;")
        missing = sorted(set(natures) - set(seen))
        if missing or len(seen) != len(set(seen)):
            problems.append(f"{label}: ports of {entity} unassociated or repeated: {missing}")
        return f"{label} : entity {entity}({architecture}){generics or ''};"

    text = INSTANCE.sub(instance, text)
    if checks:
        # After every declaration of the architecture, before its "begin".
        header = ARCHITECTURE.search(text)
        begin = re.compile(r"\bbegin\b", re.I).search(text, header.end())
        text = text[:begin.start()] + "".join(checks) + "\n" + text[begin.start():]
    return text, problems


def entity_name(text):
    match = re.search(r"\bentity\s+(\w+)\s+is\b", strip_comments(text), re.I)
    return match.group(1).lower() if match else None


def statement_count(text):
    """Simultaneous statements; an "if ... use ... [elsif ... use ...] else ... end use"
    counts once."""
    body = re.sub(r"\b(?:elsif|else)\b.*?\bend\s+use\b", "", strip_comments(text),
                  flags=re.S | re.I)
    return len(re.findall(r"==", body))


def balance_problem(text):
    """Simultaneous statements against through quantities, per design file."""
    body = strip_comments(text)
    through = 0
    for declaration in re.findall(r"\bquantity\b([^;]*);", body, re.I):
        match = re.search(r"(?:\bacross\b)?([\w\s,]*)\bthrough\b", declaration, re.I)
        if match:
            through += len([n for n in match.group(1).split(",") if n.strip()])
    equations = statement_count(text)
    if through != equations:
        return f"{through} through quantities but {equations} simultaneous statements"
    return None


def check_unit(f, text, declared, bodies, scratch, syntax_first=True):
    """Reads one design file as ghdl can; prints its verdict, answers whether it is legal."""
    if syntax_first:
        rc, out = ghdl("-s", f, scratch)
        if POSITIONED.findall(out) or (rc and "IIR_KIND_INTERFACE_TERMINAL" not in out):
            print(f"SYNTAX  {f.name}\n{out}")
            return False
    text_copy, problems = rewritten(text, declared, bodies)
    balance = balance_problem(text)
    if balance:
        problems.append(balance)
    copy = scratch / f.name
    copy.write_text(text_copy)
    rc, out = ghdl("-a", copy, scratch)
    if rc or problems:
        print(f"FAIL    {f.name}\n" + "\n".join(problems) + ("\n" + out if rc else ""))
        return False
    print(f"ok      {f.name}")
    return True


def check_system(folder, command=None):
    commands = [command] if command else sorted(folder.glob("*.pat"))
    if len(commands) != 1:
        print(f"expected one command file under {folder}")
        return 1
    sources = [line.split("SOURCE=", 1)[1] for line in commands[0].read_text().splitlines()
               if "SOURCE=" in line]
    files = [folder / s for s in sources]
    missing = [str(f) for f in files if not f.is_file()]
    package = re.compile(r"^\s*package\s+biological_systems_pkg\s+is\b", re.M | re.I)
    if missing or not files or not package.search(strip_comments(files[0].read_text())):
        print("the command file must list the natures package first and existing files "
              "only: " + " ".join(missing))
        return 1
    texts = {f: f.read_text() for f in files}
    units = files[1:]
    declared = {entity_name(texts[f]): port_declarations(texts[f]) for f in units}
    bodies = {entity_name(texts[f]): architectures(strip_comments(texts[f])) for f in units}
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        rc, out = ghdl("-a", files[0], scratch)
        print(("FAIL    " if rc else "ok      ") + files[0].name + ("\n" + out if rc else ""))
        failures += bool(rc)
        for f in units:
            # A file without ports (the test bench) is analysed whole through
            # the rewrite; as written, ghdl would stop at its first terminal
            # association.
            syntax_first = bool(declared[entity_name(texts[f])])
            failures += not check_unit(f, texts[f], declared, bodies, scratch, syntax_first)
    print(f"{len(files) - failures} of {len(files)} files legal")
    return 1 if failures else 0


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--system":
        command = pathlib.Path(sys.argv[3]) if len(sys.argv) > 3 else None
        return check_system(pathlib.Path(sys.argv[2]), command)
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "tests/data/expected_reactions"
    components = sorted((folder / "ResandCap").glob("*.vhd"))
    reactions = sorted((folder / "Reactions").glob("*.vhd"))
    files = components + reactions
    if not files:
        print(f"no .vhd files under {folder}")
        return 1
    texts = {f: f.read_text() for f in files}
    declared = {f.stem.lower(): port_declarations(texts[f]) for f in components}
    bodies = {f.stem.lower(): architectures(strip_comments(texts[f])) for f in components}
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        package = scratch / "biological_systems_pkg.vhd"
        package.write_text(package_text(natures_used(texts.values())))
        rc, out = ghdl("-a", package, scratch)
        if rc:
            print("natures package:\n" + out)
            return 1
        for f in files:
            failures += not check_unit(f, texts[f], declared, bodies, scratch)
    print(f"{len(files) - failures} of {len(files)} files legal")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
