"""The DOS tests' library. common holds what every test bed shares. machine reads the machine
table and defines the machines' Session; each machine has a module of its own (dosbox, qemu,
bochs, pc8086 and v86, the last four booting the floppies of boot_disk). scenario lists the
scenarios, each a module of its own (report_scenario with expected_report, comports_scenario,
command_tail_scenario, small_memory_scenario and refusal_scenario). startup_emulator runs the
start-up code. CTest puts tests/dos on PYTHONPATH. The docstrings of machine and scenario say how
to add a bed and a scenario."""
