"use strict";
// The PC of the page: FreeDOS booted from the floppy that holds the tools, on v86's text screen,
// which takes the keyboard.
const emulator = new V86({
    wasm_path: "v86.wasm",
    bios: { url: "seabios.bin" },
    vga_bios: { url: "vgabios.bin" },
    fda: { url: "freedos.img" },
    memory_size: 16 * 1024 * 1024,
    // COM2 as well as COM1, so that a swap has two ports to exchange.
    uart1: true,
    screen_container: document.getElementById("screen"),
    autostart: true,
});

// Ctrl+Break, which v86 maps from no browser key: Ctrl down, Break's E0 46 E0 C6, Ctrl up, in
// scan code set 1, which v86's keyboard sends.
const CTRL_BREAK = [0x1d, 0xe0, 0x46, 0xe0, 0xc6, 0x9d];
document.getElementById("ctrl-break").addEventListener("click", () => {
    emulator.keyboard_send_scancodes(CTRL_BREAK);
});
