// One boot of a PC under v86 in Node, for harness/v86.py: the two floppy images are read from
// their files, the PC runs until a program writes to the exit port (QEXIT.COM), and the images
// as the PC left them are written back. COM1 is this process's standard input and output, raw;
// what goes wrong goes to standard error. A boot that outlasts SECONDS ends with status 3 and
// the text screen on standard error, so that a hang shows where it stopped.
//
//   node v86_boot.mjs V86_PACKAGE_DIR BIOS VGA_BIOS DRIVE_A DRIVE_B SERIAL_PORTS SECONDS
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

// The port of QEMU's isa-debug-exit device, which QEXIT.COM writes to; v86 has no such device,
// so the boot listens there itself.
const EXIT_PORT = 0xf4;
const OUT_OF_TIME = 3;
const COM1_LINE_STATUS = 0x3fd;
const ROWS = 25;
const COLUMNS = 80;

const [packageDir, bios, vgaBios, driveA, driveB, serialPorts, seconds] = process.argv.slice(2);
if (!seconds) {
    process.stderr.write("usage: v86_boot.mjs V86_PACKAGE_DIR BIOS VGA_BIOS DRIVE_A DRIVE_B SERIAL_PORTS SECONDS\n");
    process.exit(2);
}
const ports = Number(serialPorts);
if (!(ports >= 1 && ports <= 4)) {
    // v86's COM1 is always there.
    process.stderr.write(`v86 has 1 to 4 serial ports, not ${serialPorts}\n`);
    process.exit(2);
}

const { V86 } = await import(pathToFileURL(path.join(packageDir, "build", "libv86.mjs")).href);

function image(file) {
    const bytes = fs.readFileSync(file);
    return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
}

const floppies = [[driveA, image(driveA)], [driveB, image(driveB)]];
const emulator = new V86({
    wasm_path: path.join(packageDir, "build", "v86.wasm"),
    bios: { buffer: image(bios) },
    vga_bios: { buffer: image(vgaBios) },
    fda: { buffer: floppies[0][1] },
    fdb: { buffer: floppies[1][1] },
    boot_order: 0x321,
    memory_size: 16 << 20,
    uart1: ports >= 2,
    uart2: ports >= 3,
    uart3: ports >= 4,
    disable_speaker: true,
    autostart: true,
});

// The text screen as v86 draws it: video memory is the VGA's own, which read_memory() does not
// reach.
const screen = Array.from({ length: ROWS }, () => new Array(COLUMNS).fill(" "));
emulator.add_listener("screen-put-char", ([row, column, code]) => {
    if (row < ROWS && column < COLUMNS) {
        screen[row][column] = String.fromCharCode(code);
    }
});
setTimeout(() => {
    const text = screen.map((row) => row.join("").trimEnd()).join("\n");
    process.stderr.write(`no write to the exit port within ${seconds} s; the screen:\n${text}\n`);
    process.exit(OUT_OF_TIME);
}, Number(seconds) * 1000).unref();

emulator.add_listener("serial0-output-byte", (byte) => process.stdout.write(Buffer.from([byte])));

emulator.add_listener("emulator-ready", () => {
    paceCom1Input();
    emulator.v86.cpu.io.register_write(EXIT_PORT, {}, () => {
        emulator.stop();
        for (const [file, buffer] of floppies) {
            fs.writeFileSync(file, new Uint8Array(buffer));
        }
        process.stdout.write("", () => process.exit(0));
    });
});

// What the far end sends COM1 is handed over a byte at a time, when the receiver is empty and a
// program polls the port's line status, as a terminal held back by flow control would send it:
// v86 takes bytes the moment they come, and those that come before DOS reads the port are lost
// as the boot sets the port up.
function paceCom1Input() {
    const pending = [];
    process.stdin.on("data", (data) => pending.push(...data));
    const uart = emulator.v86.cpu.devices.uart0;
    const status = emulator.v86.cpu.io.ports[COM1_LINE_STATUS];
    const readStatus = status.read8;
    status.read8 = function () {
        if (pending.length && uart.input.length === 0) {
            emulator.serial_send_bytes(0, [pending.shift()]);
        }
        return readStatus.call(this);
    };
}
