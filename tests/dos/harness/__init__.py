"""The DOS tests' library: what every test bed shares (common), one module per machine (dosbox,
qemu, bochs, pc8086, the last three booting the floppies of boot_disk) and one per scenario
(report_scenario with expected_report, comports_scenario, small_memory_scenario,
refusal_scenario). CTest puts tests/dos on PYTHONPATH; common's docstring says how to add a bed."""
