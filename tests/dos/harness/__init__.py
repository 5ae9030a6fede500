"""The DOS tests' library: what every test bed shares (common), the machines' interface and their
registry (machine), one module per machine (dosbox, qemu, bochs, pc8086, the last three booting
the floppies of boot_disk), one per scenario (report_scenario with expected_report,
comports_scenario, small_memory_scenario, refusal_scenario) and the start-up's emulator
(startup_emulator). CTest puts tests/dos on PYTHONPATH; machine's docstring says how to add a
bed."""
