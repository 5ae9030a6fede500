// Drives the in-browser page in Chromium through puppeteer-core, for browser_test.py: opens the
// page, then for each step clicks its element, if it names one, types its keys and waits until
// the text screen matches its pattern and has stopped changing, and keeps that screen. Once the
// first screen is in, the driver measures the screen's rows and reads the page's links, and puts
// the browser offline: the page must need nothing more. Writes one JSON object to standard
// output:
// {"screens": [the screen of each step],
//  "rows": [{"height": each row's height, "font": its font's ascent plus descent}, in pixels],
//  "links": [{"text": each link's text, "href": its URL}],
//  "requests": [every URL the page asked for],
//  "errors": [console errors, page errors and failed or refused requests]}.
//
//   node drive_page.mjs PUPPETEER_CORE_DIR CHROMIUM URL STEPS_JSON
// STEPS_JSON: [{"click": "CSS selector", "keys": "SYSREPRT\n", "until": "regular expression"},
// ...]; click is optional, and keys may be empty.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const STEP_SECONDS = 60;
const POLL_MS = 200;
// Keys that take Shift on a US keyboard, which v86 reads as scan codes, not as characters.
const SHIFTED = /[A-Z?:>]/;

const [packageDir, chromium, url, stepsFile] = process.argv.slice(2);
if (!stepsFile) {
    process.stderr.write("usage: drive_page.mjs PUPPETEER_CORE_DIR CHROMIUM URL STEPS_JSON\n");
    process.exit(2);
}
const steps = JSON.parse(fs.readFileSync(stepsFile, "utf8"));
const entry = JSON.parse(fs.readFileSync(path.join(packageDir, "package.json"), "utf8")).main;
const puppeteer = (await import(pathToFileURL(path.join(packageDir, entry)).href)).default;

// The text screen as the page shows it: v86 writes one element per row into the screen's first
// child.
function readScreen(page) {
    return page.evaluate(() => {
        const rows = document.querySelector("#screen > div").children;
        return Array.from(rows, (row) => row.textContent.replace(/\u00a0/g, " ").trimEnd())
            .join("\n");
    });
}

// Each row's height beside its font's box, as canvas measures the font that the row has.
function measureRows(page) {
    return page.evaluate(() => {
        const context = document.createElement("canvas").getContext("2d");
        const rows = document.querySelector("#screen > div").children;
        return Array.from(rows, (row) => {
            context.font = getComputedStyle(row).font;
            const metrics = context.measureText(row.textContent);
            return {
                height: row.getBoundingClientRect().height,
                font: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent,
            };
        });
    });
}

function readLinks(page) {
    return page.evaluate(() =>
        Array.from(document.links, (link) => ({ text: link.textContent, href: link.href })));
}

async function type(page, keys) {
    for (const key of keys) {
        const name = key === "\n" ? "Enter" : key;
        if (SHIFTED.test(key)) {
            await page.keyboard.down("Shift");
            await page.keyboard.press(name);
            await page.keyboard.up("Shift");
        } else {
            await page.keyboard.press(name);
        }
    }
}

async function waitFor(page, pattern) {
    const deadline = Date.now() + STEP_SECONDS * 1000;
    let last = null;
    for (;;) {
        const screen = await readScreen(page);
        if (screen === last && pattern.test(screen)) {
            return screen;
        }
        if (Date.now() > deadline) {
            throw new Error(`no screen matching /${pattern.source}/ within ${STEP_SECONDS} s; ` +
                `the screen:\n${screen}`);
        }
        last = screen;
        await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "page-test-chromium-"));
const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) {
    // Chromium's sandbox refuses to run as root.
    flags.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: chromium, args: flags, headless: true });
const result = { screens: [], rows: [], links: [], requests: [], errors: [] };
try {
    const page = await browser.newPage();
    page.on("request", (request) => result.requests.push(request.url()));
    page.on("requestfailed", (request) =>
        result.errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`));
    page.on("response", (response) => {
        if (response.status() >= 400) {
            result.errors.push(`HTTP ${response.status()} for ${response.url()}`);
        }
    });
    page.on("console", (message) => {
        if (message.type() === "error") {
            result.errors.push(`console error: ${message.text()}`);
        }
    });
    page.on("pageerror", (error) => result.errors.push(`page error: ${error.message}`));
    await page.goto(url, { waitUntil: "load" });
    for (const [number, step] of steps.entries()) {
        if (step.click) {
            await page.click(step.click);
        }
        await type(page, step.keys);
        result.screens.push(await waitFor(page, new RegExp(step.until)));
        if (number === 0) {
            result.rows = await measureRows(page);
            result.links = await readLinks(page);
            await page.setOfflineMode(true);
        }
    }
} catch (error) {
    result.errors.push(`stopped: ${error.message}`);
} finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
}
process.stdout.write(JSON.stringify(result) + "\n");
