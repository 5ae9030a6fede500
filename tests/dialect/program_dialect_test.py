"""Program code stays in the C++ that Open Watcom takes, checked with GCC where Open Watcom is
missing. GCC compiles each program source in C++98 with -pedantic-errors, the Open Watcom branch of
dialect.h and the few shims for what Open Watcom takes besides C++98. The check must take every
program source and the dialect's own names, and refuse each snippet of later C++ for its own
reason: the first error must come from the snippet's line and say what the snippet uses. What GCC
cannot be made to refuse only a build with Open Watcom catches (see README, "Writing program
code")."""

import argparse
import os
import subprocess
import sys
import tempfile

# (what, one line of program code at namespace scope, None if it must compile, else the words
# that GCC's first error must hold). Where GCC names no later feature, its words are how C++98
# reads the line: "using" wants a qualified name, "[[" starts no declaration; an enum's fixed type
# GCC counts among the scoped enums.
CASES = [
    ("the Open Watcom branch of dialect.h",
     'static_assert(PROGRAM_CONSTEVAL_CHECKS == 0, "no consteval checks");', None),
    ("the dialect's names",
     "PROGRAM_CONSTANT uint16_t limit = 3; PROGRAM_NORETURN void stop(); "
     "uint16_t twice(uint16_t n) { return static_cast<uint16_t>(n * 2); }",
     None),
    ("a static_assert that holds and nullptr",
     'static_assert(sizeof(dos::FarAddress) == 4, "two words"); const char* nothing = nullptr; '
     "uint16_t word; dos::FarAddress address() { return dos::far_address_of(word); }", None),
    ("constant aggregates, a table and COUNT_OF",
     "PROGRAM_CONSTANT dos::FarAddress vector = {0x1094, 0x0116}; "
     'PROGRAM_CONSTANT uint8_t bytes[] = {1, 2, 3}; static_assert(COUNT_OF(bytes) == 3, "3");',
     None),
    ("a report text, a label and a table of texts",
     'PROGRAM_CONSTANT char heading[] = "Press any key....."; '
     'PROGRAM_CONSTANT char label[] = "Current logged drive is"; '
     "const char* const texts[] = {heading, label}; void f() { put_label(label); }", None),
    ("a static_assert that does not hold",
     'static_assert(sizeof(dos::FarAddress) == 2, "one word");',
     "incomplete type 'static_assertion<false>'"),
    ("far_address_of an object larger than a segment",
     "struct Big { uint8_t bytes[0x10000]; }; Big big; "
     "dos::FarAddress address() { return dos::far_address_of(big); }",
     "incomplete type 'static_assertion<false>'"),
    ("constexpr", "constexpr int limit = 3;", "identifier 'constexpr' is a keyword in C++11"),
    ("consteval", "consteval int limit() { return 3; }", "'consteval' does not name a type"),
    ("auto", "void f() { auto n = 3; }", "'auto' changes meaning in C++11"),
    ("a range-for",
     "void f() { int a[2] = {1, 2}; for (int x : a) { (void)x; } }", "range-based 'for' loops"),
    ("a lambda", "int f() { return [](int x) { return x; }(2); }", "lambda expressions"),
    ("a using alias", "using Word = uint16_t;", "expected nested-name-specifier before 'Word'"),
    ("enum class", "enum class Flag { off, on };", "scoped enums"),
    ("an enum of a fixed type", "enum Flag : uint8_t { off, on };", "scoped enums"),
    ("a default member initialiser", "struct Count { int n = 0; };",
     "non-static data member initializers"),
    ("an inline variable", "inline int counter = 0;", "inline variables"),
    ("an attribute", "[[noreturn]] void stop();", "expected unqualified-id before '[' token"),
    ("brace initialisation of an object",
     "struct Count { int n; Count(int v) : n(v) {} }; Count count{1};",
     "extended initializer lists"),
    ("a braced return value", "dos::FarAddress f() { return {0, 0x40}; }",
     "extended initializer lists"),
    ("designated initialisers", "dos::FarAddress vector = {.offset = 0, .segment = 0x40};",
     "designated initializers"),
    ("noexcept", "void stop() noexcept;", "identifier 'noexcept' is a keyword in C++11"),
    ("a deleted function", "void stop() = delete;", "deleted functions"),
    ("a variadic template", "template <typename... T> void f(T... values);",
     "variadic templates"),
    ("long long", "long long total = 0;", "'long long'"),
    ("a 64-bit type", "uint64_t total = 0;", 'poisoned "uint64_t"'),
]

PROBE_LINE = 6
PROBE = """#include "dialect.h"
#include "dos_services.h"
#include "console.h"
#include "comports.h"
namespace sysreport {{
{}
}}
"""


def compile_source(command, source):
    # The C locale has GCC quote with plain apostrophes.
    environment = dict(os.environ, LC_ALL="C")
    completed = subprocess.run(command + [source], capture_output=True, text=True, check=False,
                               env=environment)
    return completed.returncode == 0, completed.stdout + completed.stderr


def first_diagnostic(output):
    """The first error and all that GCC wrote up to the next: where it stands, the macro it came
    from, the instantiation that raised it."""
    lines = output.splitlines()
    errors = [number for number, line in enumerate(lines) if ": error: " in line]
    if not errors:
        return None, ""
    end = errors[1] if len(errors) > 1 else len(lines)
    return lines[errors[0]], "\n".join(lines[:end])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gxx", required=True)
    parser.add_argument("--shims", required=True, help="header read ahead of each source")
    parser.add_argument("--flags", default="", help="the program build's freestanding flags")
    parser.add_argument("--program", nargs=3, action="append", required=True,
                        metavar=("NAME", "INCLUDES", "SOURCES"),
                        help="a program library: its include folders and sources, ':' apart")
    arguments = parser.parse_args()

    # -m16: long has 32 bits and a 64-bit type is long long, as in both DOS builds.
    # -Wc++11-compat names a later keyword where it stands as an identifier.
    base = ([arguments.gxx, "-std=c++98", "-pedantic-errors", "-Werror", "-Wc++11-compat",
             "-fsyntax-only", "-m16", "-DPROGRAM_DIALECT_OPEN_WATCOM", "-include",
             arguments.shims] + arguments.flags.split())
    failures = []
    checked = set()
    all_includes = []
    for name, includes, sources in arguments.program:
        folders = [folder for folder in includes.split(":") if folder]
        all_includes += [folder for folder in folders if folder not in all_includes]
        for source in sources.split(":"):
            if source in checked:
                continue
            checked.add(source)
            took, output = compile_source(base + [f"-I{folder}" for folder in folders], source)
            if not took:
                failures.append(f"{name}: {source} is refused\n{output[-3000:]}")
    if len(checked) == 0:
        failures.append("no program sources given")

    with tempfile.TemporaryDirectory(prefix="program-dialect-") as scratch:
        probe = os.path.join(scratch, "probe.cpp")
        probe_includes = [f"-I{folder}" for folder in all_includes]
        for what, code, refusal in CASES:
            with open(probe, "w") as file:
                file.write(PROBE.format(code))
            took, output = compile_source(base + probe_includes, probe)
            error, diagnostic = first_diagnostic(output)
            at_snippet = f"{probe}:{PROBE_LINE}:" in diagnostic
            if refusal is None:
                if not took:
                    failures.append(f"refused {what}: {code}\n{output[-1500:]}")
            elif took:
                failures.append(f"took {what}: {code}")
            elif error is None or not at_snippet or refusal not in error:
                failures.append(f"refused {what} for another reason than {refusal!r}: {code}\n"
                                f"{output[-1500:]}")

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    refused = sum(1 for case in CASES if case[2] is not None)
    print(f"{len(checked)} program sources and {len(CASES) - refused} sound snippets taken, "
          f"{refused} snippets of later C++ refused, each for its own reason")


if __name__ == "__main__":
    main()
