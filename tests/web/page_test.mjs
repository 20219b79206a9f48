// The page in a real browser: Debian's chromium, headless, driven by
// playwright-core. It opens the page of a `zelbar serve` on a free port,
// enters a case, calculates and compares the results on the page with
// `zelbar run` of the same case, switches units, saves the case and opens it
// again, checks that the charts drew, and takes the screenshot the README
// shows.
//
//   node page_test.mjs   (ZELBAR_BIN_DIR, ZELBAR_WEB_MODULES, CHROMIUM, SCREENSHOT from the environment)
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import assert from "node:assert/strict";

const bin = process.env.ZELBAR_BIN_DIR ?? "build/bin";
const zelbar = join(bin, "zelbar");
const require = createRequire(resolve(process.env.ZELBAR_WEB_MODULES ?? "build/web/node_modules", "x.js"));
const { chromium } = require("playwright-core");
const scratch = mkdtempSync(join(tmpdir(), "zelbar-page-"));

function startServer() {
  const server = spawn(zelbar, ["serve", "--port", "0", "-j", "2"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/listening on (http:\/\/[^ \n]+)/);
      if (m) resolve({ server, url: m[1] });
    });
    server.on("exit", (code) => reject(new Error(`zelbar serve ended with ${code}`)));
    setTimeout(() => reject(new Error("zelbar serve did not start")), 20000);
  });
}

const step = (text) => console.log("page test: " + text);
// Waits for a condition read through the page's own methods (the page's
// Content-Security-Policy forbids the evaluation of strings that a waiting
// function of the driver needs).
async function until(what, condition, ms = 15000) {
  const end = Date.now() + ms;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}
const { server, url } = await startServer();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
});
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 }, acceptDownloads: true });
  const problems = [];
  // The browser reports the refused request of the bad value below; nothing else may fail.
  page.on("console", (m) => m.type() === "error" && !/status of 400/.test(m.text()) && problems.push(m.text()));
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]", { timeout: 15000 });

  step("enter a case and calculate");
  await page.fill("#f-process-temperature", "80");
  await page.fill("#f-rotor-depth_mm", "250");
  await page.click("#calculate");
  await page.waitForSelector("#r-process-outlet_moisture[data-value]", { timeout: 30000 });
  await page.waitForSelector("#chart-speed canvas", { timeout: 30000 });
  const shown = await page.$$eval("td[data-value]", (cells) => Object.fromEntries(cells.map((c) => [c.id, c.dataset.value])));
  const caseFile = join(scratch, "entered.json");
  execFileSync("sh", ["-c", `"${zelbar}" new -o "${caseFile}"`]);
  const entered = JSON.parse(readFileSync(caseFile, "utf8"));
  entered.process.temperature = 80;
  entered.rotor.depth_mm = 250;
  const written = join(scratch, "case.json");
  require("node:fs").writeFileSync(written, JSON.stringify(entered));
  const expected = JSON.parse(execFileSync(zelbar, ["run", "--format", "json", written]))[0].results;
  for (const section of ["process", "reactivation"])
    for (const key of ["outlet_temperature", "outlet_moisture", "dew_point", "pressure_drop"])
      assert.equal(Number(shown[`r-${section}-${key}`]), expected[section][key], `${section}.${key}`);
  assert.equal(Number(shown["r-rotor_speed"]), expected.rotor_speed);

  step("the charts drew");
  for (const id of ["chart-speed", "chart-sectors", "chart-psychro"]) {
    const colours = await page.$eval(`#${id} canvas`, (canvas) => {
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      const seen = new Set();
      for (let i = 0; i < data.length && seen.size < 50; i += 4 * 97) seen.add(data.slice(i, i + 4).join());
      return seen.size;
    });
    assert.ok(colours > 3, `${id} is blank`);
  }
  await page.screenshot({ path: process.env.SCREENSHOT ?? join(scratch, "page.png"), fullPage: true });

  step("switch units");
  await page.check("input[name=units][value=SI]");
  await until("°C", async () => (await page.textContent("label[for=f-process-temperature]")).includes("°C"));
  const celsius = Number(await page.inputValue("#f-process-temperature"));
  assert.ok(Math.abs(celsius - (80 - 32) / 1.8) < 1e-9, `80 °F shown as ${celsius} °C`);

  step("save and open the case");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
  const saved = join(scratch, "saved.json");
  await download.saveAs(saved);
  const doc = JSON.parse(readFileSync(saved, "utf8"));
  assert.equal(doc.units, "SI");
  assert.equal(doc.rotor.depth_mm, 250);
  // The saved file is a case document the command line runs.
  execFileSync(zelbar, ["run", "--format", "json", saved]);
  await page.click("#new");
  await until("the design case", async () => (await page.inputValue("#f-rotor-depth_mm")) === "200");
  await page.setInputFiles("#open", saved);
  await until("the opened case", async () => (await page.inputValue("#f-rotor-depth_mm")) === "250");
  assert.equal(Number(await page.inputValue("#f-process-temperature")), celsius);

  step("a bad value is named and its box marked");
  await page.fill("#f-process-velocity", "fast");
  await page.click("#calculate");
  await page.waitForSelector("#f-process-velocity[aria-invalid=true]");
  assert.match(await page.textContent("#status"), /process\.velocity/);

  step("a job shows its progress and cancels");
  await page.fill("#f-process-velocity", "788");
  await page.click("#curves");
  await page.waitForSelector("#curves-cancel:not([hidden])", { timeout: 15000 });
  await page.click("#curves-cancel");
  await until("the cancelled job", async () => (await page.textContent("#curves-status")) === "Cancelled.", 30000);
  assert.ok(await page.isHidden("#curves-progress"));

  const weather = join(process.env.ZELBAR_WEATHER_DIR ?? "/nonexistent", "723170TYA.CSV");
  if (require("node:fs").existsSync(weather)) {
    step("a year from an uploaded weather file shows its progress and cancels");
    await page.setInputFiles("#weather", weather);
    await page.click("#year");
    await page.waitForSelector("#year-cancel:not([hidden])", { timeout: 15000 });
    await until("hours run", async () => /running: [1-9]/.test(await page.textContent("#year-status")), 30000);
    await page.click("#year-cancel");
    await until("the cancelled year", async () => (await page.textContent("#year-status")) === "Cancelled.", 30000);
  }

  step("readable on a phone's width");
  await page.setViewportSize({ width: 390, height: 800 });
  // The charts follow the new width when their resize observers run: a
  // moment after the viewport changes on a busy machine.
  const width = () => page.evaluate(() => document.documentElement.scrollWidth);
  try {
    await until("the page to fit a phone's width", async () => (await width()) <= 400, 10000);
  } catch {
    // Reported below with the width it kept.
  }
  const wide = await width();
  assert.ok(wide <= 400, `the page is ${wide} px wide on a 390 px screen`);
  assert.deepEqual(problems, []);
  step("passed");
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  server.kill("SIGTERM");
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
