// One boot of a PC under v86 in Node, for harness/v86.py: the two floppy images are read from
// their files, the PC runs until a program writes to the exit port (QEXIT.COM), and the images
// as the PC left them are written back. COM1 is this process's standard input and output, raw;
// what LPT1 prints goes to the file PRINTER ("none": no printer); what goes wrong goes to
// standard error. A boot that outlasts SECONDS ends with status 3 and the text screen on standard
// error, so that a hang shows where it stopped.
//
//   node v86_boot.mjs V86_PACKAGE_DIR BIOS VGA_BIOS DRIVE_A DRIVE_B SERIAL_PORTS SECONDS PRINTER
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

// The port of QEMU's isa-debug-exit device, which QEXIT.COM writes to; v86 has no such device,
// so the boot listens there itself.
const EXIT_PORT = 0xf4;
const OUT_OF_TIME = 3;
// LPT1's control bit that strobes a byte out, and its status: not busy, acknowledge high, on line,
// no error.
const STROBE = 0x01;
const PRINTER_READY = 0xd8;
const ACKNOWLEDGE = 0x40;
const ROWS = 25;
const COLUMNS = 80;

const [packageDir, bios, vgaBios, driveA, driveB, serialPorts, seconds, printer] =
    process.argv.slice(2);
if (!printer) {
    process.stderr.write("usage: v86_boot.mjs V86_PACKAGE_DIR BIOS VGA_BIOS DRIVE_A DRIVE_B " +
        "SERIAL_PORTS SECONDS PRINTER\n");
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

const printed = [];
const floppies = [[driveA, image(driveA)], [driveB, image(driveB)]];
const emulator = new V86({
    wasm_path: path.join(packageDir, "build", "v86.wasm"),
    bios: { buffer: image(bios) },
    vga_bios: { buffer: image(vgaBios) },
    fda: { buffer: floppies[0][1] },
    fdb: { buffer: floppies[1][1] },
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
    // Only now has COM1 a receiver: what came before waits in the stream until then.
    process.stdin.on("data", (data) => emulator.serial_send_bytes(0, data));
    if (printer !== "none") {
        attachPrinter();
    }
    emulator.v86.cpu.io.register_write(EXIT_PORT, {}, () => {
        emulator.stop();
        for (const [file, buffer] of floppies) {
            fs.writeFileSync(file, new Uint8Array(buffer));
        }
        if (printer !== "none") {
            fs.writeFileSync(printer, Buffer.from(printed));
        }
        process.stdout.write("", () => process.exit(0));
    });
});

// A printer on LPT1: it takes the data lines as the strobe rises and acknowledges at once, a
// pulse of its acknowledge line, which the port latches until the BIOS reads the status.
function attachPrinter() {
    let data = 0;
    let strobe = 0;
    emulator.add_listener("parallel0-data-output", (byte) => {
        data = byte;
    });
    emulator.add_listener("parallel0-control-output", (control) => {
        const next = control & STROBE;
        if (next && !strobe) {
            printed.push(data);
            emulator.bus.send("parallel0-status-input", PRINTER_READY & ~ACKNOWLEDGE);
            emulator.bus.send("parallel0-status-input", PRINTER_READY);
        }
        strobe = next;
    });
}
