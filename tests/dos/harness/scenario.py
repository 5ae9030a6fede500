"""The scenarios: each runs programs on a machine and checks what they did. A scenario is a module
of this package, and SCENARIOS gives each one's module by the name its tests carry.
tests/dos/scenario_test.py runs the scenario named by --scenario on the machine named by
--machine:

    arguments, chosen = scenario.command_line()
    folders, session = machine.open_session(arguments, chosen.PROGRAMS)
    chosen.run(session, folders, arguments)

Every scenario module has the same three names:

    PROGRAMS                            the files its session needs on the program drive
    add_arguments(parser)               adds the scenario's own options, if it has any
    run(session, folders, arguments)    runs the scenario and checks it; the test ends there

To add a scenario: its module, its row in SCENARIOS, and in tests/dos/CMakeLists.txt a row of the
runs table for each machine it runs on.
"""

import argparse
import importlib

from harness import machine
from harness.common import Folders

SCENARIOS = {
    "sysreport": "report_scenario",
    "comports": "comports_scenario",
    "command_tail": "command_tail_scenario",
    "small_memory": "small_memory_scenario",
    "refusal": "refusal_scenario",
}


def command_line():
    """The parsed command line of a run on a bed, and the scenario's module. The command line
    names the folders, the scenario and the machine, and takes the options of both, which are
    known once the two are named."""
    named = argparse.ArgumentParser(add_help=False)
    named.add_argument("--scenario", choices=sorted(SCENARIOS))
    named.add_argument("--machine", choices=sorted(machine.MACHINES))
    chosen, _ = named.parse_known_args()
    parser = argparse.ArgumentParser()
    Folders.add_arguments(parser)
    parser.add_argument("--scenario", choices=sorted(SCENARIOS), required=True)
    parser.add_argument("--machine", choices=sorted(machine.MACHINES), required=True)
    module = None
    if chosen.scenario:
        module = importlib.import_module(f"harness.{SCENARIOS[chosen.scenario]}")
        module.add_arguments(parser)
    if chosen.machine:
        machine.session_class(chosen.machine).add_arguments(parser)
    return parser.parse_args(), module
