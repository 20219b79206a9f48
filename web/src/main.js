// The wheel selection page: a case form built from the server's schema,
// Calculate, the results and warnings, and the charts of the speed curve,
// the sectors and the psychrometric chart. Every number comes from the
// server; the page only shows it.
import uPlot from "uplot";
import "uplot/dist/uPlot.min.css";
import "./style.css";
import { psychroLines } from "./psychro.js";

const $ = (id) => document.getElementById(id);
const state = { schema: null, units: "IP", fileName: "case.json", charts: {} };

// ---- talking to the server

function headers(json) {
  const h = {};
  if (json) h["Content-Type"] = "application/json";
  const token = sessionStorage.getItem("zelbar-token");
  if (token) h.Authorization = "Bearer " + token;
  return h;
}

async function api(path, body) {
  const response = await fetch(path, {
    method: body === undefined ? "GET" : "POST",
    headers: headers(body !== undefined),
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json().catch(() => ({ error: { message: response.statusText } }));
  if (response.status === 401) $("token-bar").hidden = false;
  if (!response.ok) {
    const e = new Error(answer.error?.message ?? response.statusText);
    e.key = answer.error?.key;
    throw e;
  }
  return answer;
}

function say(text, fault = false) {
  $("status").textContent = text;
  $("status").classList.toggle("fault", fault);
}

// ---- the form

const groups = [
  ["Project", (k) => ["project", "company", "notes"].includes(k)],
  ["Process", (k) => k.startsWith("process.")],
  ["Reactivation", (k) => k.startsWith("reactivation.")],
  ["Purge", (k) => k.startsWith("purge.")],
  ["Rotor and site", (k) => k.startsWith("rotor.") || k === "elevation"],
  ["Model", (k) => k.startsWith("model.") && !k.startsWith("model.parameters.")],
  ["Model parameters", (k) => k.startsWith("model.parameters.")],
  ["Velocity calculator", (k) => k.startsWith("velocity_calculator.")],
];
// A key no group above takes (a new one of the schema) still gets its box.
groups.push(["Other", (k) => !groups.some(([name, belongs]) => name !== "Other" && belongs(k))]);
const folded = new Set(["Project", "Model parameters", "Velocity calculator"]);

function caption(key) {
  const last = key.split(".").pop().replace(/_(mm|pct)$/, "").replaceAll("_", " ");
  return last.charAt(0).toUpperCase() + last.slice(1);
}

function fieldId(key) {
  return "f-" + key.replaceAll(".", "-");
}

function get(doc, key) {
  return key.split(".").reduce((node, part) => (node == null ? undefined : node[part]), doc);
}

function set(doc, key, value) {
  const parts = key.split(".");
  let node = doc;
  for (const part of parts.slice(0, -1)) node = node[part] ??= {};
  node[parts.at(-1)] = value;
}

function control(entry) {
  const id = fieldId(entry.key);
  const unit = entry.unit?.[state.units];
  const wrap = document.createElement("div");
  wrap.className = "field";
  const label = document.createElement("label");
  label.htmlFor = id;
  label.textContent = caption(entry.key) + (unit ? ` (${unit})` : "");
  let input;
  if (entry.type === "boolean") {
    input = document.createElement("input");
    input.type = "checkbox";
    wrap.classList.add("check");
  } else if (entry.choices && entry.type !== "list") {
    input = document.createElement("select");
    for (const choice of entry.choices) input.add(new Option(choice, choice));
  } else if (entry.type === "list") {
    input = document.createElement("fieldset");
    input.className = "choices";
    const legend = document.createElement("legend");
    legend.textContent = caption(entry.key);
    input.append(legend);
    entry.choices.forEach((choice, i) => {
      const l = document.createElement("label");
      const box = document.createElement("input");
      box.type = "checkbox";
      box.value = choice;
      box.id = `${id}-${i}`;
      l.append(box, " " + choice);
      input.append(l);
    });
    input.id = id;
    wrap.append(input);
    return wrap;
  } else if (entry.type === "volumes") {
    input = document.createElement("fieldset");
    input.className = "volumes";
    const legend = document.createElement("legend");
    legend.textContent = `Air volumes (${unit})`;
    input.append(legend);
    ["Process", "Reactivation", "Purge"].forEach((name, i) => {
      const l = document.createElement("label");
      const box = document.createElement("input");
      box.inputMode = "decimal";
      box.id = `${id}-${i}`;
      l.append(name + " ", box);
      input.append(l);
    });
    input.id = id;
    wrap.append(input);
    return wrap;
  } else if (entry.key === "notes") {
    input = document.createElement("textarea");
    input.rows = 3;
  } else {
    input = document.createElement("input");
    if (entry.type === "number") {
      input.inputMode = "decimal";
      const range = entry.range?.[state.units];
      if (range) {
        // An unbounded side is null; an open bound is itself outside.
        const [lo, hi] = range;
        const [loOpen, hiOpen] = entry.range_open ?? [false, false];
        const low = lo == null ? "" : loOpen ? `above ${lo}` : `from ${lo}`;
        const high = hi == null ? "" : hiOpen ? `below ${hi}` : `to ${hi}`;
        input.title = [low, high].filter(Boolean).join(" ");
      }
    }
  }
  input.id = id;
  input.name = entry.key;
  wrap.append(label, input);
  return wrap;
}

function renderForm(doc) {
  const form = $("case");
  const open = new Set([...form.querySelectorAll("details[open]")].map((d) => d.dataset.group));
  form.replaceChildren();
  for (const [name, belongs] of groups) {
    const keys = state.schema.keys.filter((k) => belongs(k.key));
    const box = document.createElement("details");
    box.dataset.group = name;
    box.open = open.size ? open.has(name) : !folded.has(name);
    const summary = document.createElement("summary");
    summary.textContent = name;
    box.append(summary);
    for (const entry of keys) box.append(control(entry));
    form.append(box);
  }
  fill(doc);
}

function fill(doc) {
  for (const entry of state.schema.keys) {
    const id = fieldId(entry.key);
    const v = get(doc, entry.key);
    if (entry.type === "list") {
      document.querySelectorAll(`#${id} input`).forEach((b) => (b.checked = (v ?? []).includes(b.value)));
    } else if (entry.type === "volumes") {
      (v ?? []).forEach((x, i) => ($(`${id}-${i}`).value = String(x)));
    } else if (entry.type === "boolean") {
      $(id).checked = !!v;
    } else {
      $(id).value = v ?? "";
    }
  }
}

// The form as a case document; a box that does not hold a number is sent
// as its text, so that the server names it.
function collect() {
  const doc = { zelbar_case: state.schema.format_version, units: state.units };
  const number = (text) => {
    const t = text.trim();
    return t !== "" && Number.isFinite(Number(t)) ? Number(t) : text;
  };
  for (const entry of state.schema.keys) {
    const id = fieldId(entry.key);
    let v;
    if (entry.type === "list") v = [...document.querySelectorAll(`#${id} input:checked`)].map((b) => b.value);
    else if (entry.type === "volumes") v = [0, 1, 2].map((i) => number($(`${id}-${i}`).value));
    else if (entry.type === "boolean") v = $(id).checked;
    else if (entry.type === "number") v = number($(id).value);
    else v = $(id).value;
    set(doc, entry.key, v);
  }
  return doc;
}

function markFault(key) {
  document.querySelectorAll("[aria-invalid]").forEach((e) => e.removeAttribute("aria-invalid"));
  if (!key) return;
  const box = $(fieldId(key)) ?? $(fieldId(key) + "-0");
  if (!box) return;
  box.setAttribute("aria-invalid", "true");
  box.closest("details").open = true;
  box.focus();
}

async function show(doc, units = doc.units ?? "IP") {
  const full = await api(`/api/case?units=${units.toLowerCase()}`, doc);
  state.units = full.units;
  document.querySelector(`input[name=units][value=${full.units}]`).checked = true;
  renderForm(full);
  return full;
}

// ---- results

const resultColumns = [
  ["outlet_temperature", "Outlet temperature", { IP: "°F", SI: "°C" }],
  ["outlet_moisture", "Outlet moisture", { IP: "gr/lb", SI: "g/kg" }],
  ["heat_per_water", "Heat per water removed", { IP: "BTU/lb", SI: "kJ/kg" }],
  ["dew_point", "Outlet dew point", { IP: "°F", SI: "°C" }],
  ["pressure_drop", "Pressure drop", { IP: "in. WC", SI: "Pa" }],
  ["outlet_rh", "Outlet RH", { IP: "%", SI: "%" }],
];

function cell(value, id) {
  const td = document.createElement("td");
  td.id = id;
  if (value == null) {
    td.textContent = "n/a";
  } else {
    td.dataset.value = String(value);
    td.textContent = Number(value).toPrecision(5).replace(/(\.\d*?)0+$/, "$1").replace(/\.$/, "");
  }
  return td;
}

function renderResults(run) {
  const r = run.results;
  const units = run.case.units;
  const table = document.createElement("table");
  const head = table.createTHead().insertRow();
  head.append(Object.assign(document.createElement("th"), { textContent: "Section" }));
  for (const [, name, unit] of resultColumns) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = `${name} (${unit[units]})`;
    head.append(th);
  }
  const body = table.createTBody();
  for (const section of ["process", "reactivation", "purge"]) {
    if (!r[section]) continue;
    const row = body.insertRow();
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = caption(section);
    row.append(th);
    for (const [key] of resultColumns) row.append(cell(r[section][key], `r-${section}-${key}`));
  }
  const summary = document.createElement("table");
  summary.className = "summary";
  const sbody = summary.createTBody();
  for (const [key, name] of [
    ["rotor_speed", "Rotor speed (rev/h)"],
    ["temperature_balance", "Temperature balance"],
    ["moisture_balance", "Moisture balance"],
    ["enthalpy_balance", "Enthalpy balance"],
  ]) {
    const row = sbody.insertRow();
    row.append(Object.assign(document.createElement("th"), { textContent: name, scope: "row" }));
    row.append(cell(r[key], `r-${key}`));
  }
  $("results").replaceChildren(table, summary);
  $("warnings").replaceChildren(
    ...run.warnings.map((w) =>
      Object.assign(document.createElement("li"), {
        textContent: `${w.field}: ${w.message} (given ${w.given}, used ${w.used})`,
      }),
    ),
  );
}

// ---- charts

function chartWidth(el) {
  return Math.max(280, el.clientWidth || 600);
}

function draw(name, el, options, data) {
  state.charts[name]?.destroy();
  options.width = chartWidth(el);
  options.height = Math.round(Math.min(320, options.width * 0.6));
  el.replaceChildren();
  state.charts[name] = new uPlot(options, data, el);
}

const colours = { process: "#1f6fb2", reactivation: "#c0392b", purge: "#27ae60" };

function drawSpeed(curve, run) {
  const units = run.case.units;
  const speeds = curve.map((p) => p.speed);
  const trials = new Map(run.trials.map((t) => [t.speed, t.outlet_moisture]));
  draw(
    "speed",
    $("chart-speed"),
    {
      scales: { x: { time: false } },
      axes: [{ label: "Rotor speed (rev/h)" }, { label: `Process outlet moisture (${units === "SI" ? "g/kg" : "gr/lb"})` }],
      series: [
        { label: "rev/h" },
        { label: "Speed curve", stroke: colours.process, width: 2 },
        { label: "Search trials", stroke: "#e67e22", paths: () => null, points: { show: true, size: 8, fill: "#e67e22" } },
      ],
    },
    [speeds, curve.map((p) => p.outlet_moisture), speeds.map((s) => (trials.has(s) ? trials.get(s) : null))],
  );
}

function drawSectors(run) {
  const p = run.profiles;
  const c = run.case;
  const shares = {
    process: 360 - c.reactivation.share - c.purge.share,
    reactivation: c.reactivation.share,
    purge: c.purge.share,
  };
  const sections = ["process", "reactivation", "purge"].filter((s) => p[s]);
  const x = [];
  const series = Object.fromEntries(sections.flatMap((s) => [[s + "T", []], [s + "W", []]]));
  let start = 0;
  for (const s of sections) {
    const steps = p[s].outlet_temperature.length;
    for (let i = 0; i < steps; ++i) {
      x.push(start + ((i + 0.5) * shares[s]) / steps);
      for (const other of sections) {
        series[other + "T"].push(other === s ? p[s].outlet_temperature[i] : null);
        series[other + "W"].push(other === s ? p[s].outlet_moisture[i] : null);
      }
    }
    start += shares[s];
  }
  const T = c.units === "SI" ? "°C" : "°F";
  const W = c.units === "SI" ? "g/kg" : "gr/lb";
  draw(
    "sectors",
    $("chart-sectors"),
    {
      scales: { x: { time: false }, T: {}, W: {} },
      axes: [
        { label: "Angle round the wheel (°)" },
        { scale: "T", label: `Outlet temperature (${T})` },
        { scale: "W", side: 1, label: `Outlet moisture (${W})`, grid: { show: false } },
      ],
      series: [
        { label: "°" },
        ...sections.flatMap((s) => [
          { label: `${caption(s)} temperature`, scale: "T", stroke: colours[s], width: 2 },
          { label: `${caption(s)} moisture`, scale: "W", stroke: colours[s], width: 2, dash: [6, 4] },
        ]),
      ],
    },
    [x, ...sections.flatMap((s) => [series[s + "T"], series[s + "W"]])],
  );
}

function drawPsychro(run) {
  const c = run.case;
  const r = run.results;
  const si = c.units === "SI";
  const states = [
    ["Process in", c.process.temperature, c.process.moisture, colours.process],
    ["Process out", r.process.outlet_temperature, r.process.outlet_moisture, colours.process],
    ["Reactivation in", c.reactivation.temperature, c.reactivation.moisture, colours.reactivation],
    ["Reactivation out", r.reactivation.outlet_temperature, r.reactivation.outlet_moisture, colours.reactivation],
  ];
  if (r.purge) {
    states.push(["Purge in", c.purge.temperature, c.purge.moisture, colours.purge]);
    states.push(["Purge out", r.purge.outlet_temperature, r.purge.outlet_moisture, colours.purge]);
  }
  const top = Math.max(...states.map((s) => s[1])) * 1.05 + 5;
  const lines = psychroLines(si, c.elevation, Math.min(...states.map((s) => s[1]), si ? 0 : 32), top);
  const maxW = Math.max(...states.map((s) => s[2])) * 1.3;
  // One x array for the curves and the states, each series null where it has no point.
  const xs = [...lines.temperatures, ...states.map((s) => s[1])].sort((a, b) => a - b);
  const curveAt = (curve, t) => {
    const i = lines.temperatures.indexOf(t);
    return i >= 0 && curve[i] <= maxW ? curve[i] : null;
  };
  const data = [xs];
  const series = [{ label: si ? "°C" : "°F" }];
  lines.curves.forEach(({ rh, values }) => {
    data.push(xs.map((t) => curveAt(values, t)));
    series.push({ label: `${rh} % RH`, stroke: rh === 100 ? "#333" : "#bbb", width: rh === 100 ? 2 : 1, spanGaps: true });
  });
  for (const [name, t, w, colour] of states) {
    data.push(xs.map((x) => (x === t ? w : null)));
    series.push({ label: name, stroke: colour, paths: () => null, points: { show: true, size: name.endsWith("in") ? 7 : 11, fill: colour } });
  }
  draw(
    "psychro",
    $("chart-psychro"),
    {
      scales: { x: { time: false }, y: { range: [0, maxW] } },
      axes: [{ label: `Dry bulb temperature (${si ? "°C" : "°F"})` }, { label: `Moisture (${si ? "g/kg" : "gr/lb"})`, side: 1 }],
      legend: { show: true },
      series,
    },
    data,
  );
}

// ---- actions

async function calculate() {
  markFault(null);
  say("Calculating…");
  const button = $("calculate");
  button.disabled = true;
  try {
    const doc = collect();
    const run = await api("/api/run?profiles=1", doc);
    renderResults(run);
    drawSectors(run);
    drawPsychro(run);
    const curve = await api("/api/speed-curve", doc);
    drawSpeed(curve, run);
    say(`Calculated in ${run.cycles} cycles.`);
  } catch (e) {
    say(e.message, true);
    markFault(e.key);
  } finally {
    button.disabled = false;
  }
}

// A job: started, its progress shown until it ends, cancelled on request.
async function runJob(start, { progress, cancel, status }, done) {
  const job = await start();
  progress.hidden = false;
  cancel.hidden = false;
  progress.value = 0;
  const stop = () => fetch(`/api/jobs/${job.id}`, { method: "DELETE", headers: headers(false) });
  cancel.onclick = stop;
  try {
    for (;;) {
      const s = await api(`/api/jobs/${job.id}`);
      const p = s.progress;
      const [now, all] =
        p.points > 0 ? [p.points_done, p.points] : p.hours > 0 ? [p.hours_done, p.hours] : [p.done, p.total];
      progress.max = Math.max(1, all);
      progress.value = now;
      status.textContent = `${s.state}: ${now} of ${all}`;
      if (s.state === "done") return done(s.result);
      if (s.state === "cancelled") return (status.textContent = "Cancelled.");
      if (s.state === "failed") return (status.textContent = s.error.message);
      await new Promise((r) => setTimeout(r, 250));
    }
  } finally {
    progress.hidden = true;
    cancel.hidden = true;
  }
}

async function makeCurves() {
  const parts = { progress: $("curves-progress"), cancel: $("curves-cancel"), status: $("curves-status") };
  $("curves").disabled = true;
  try {
    await runJob(() => api("/api/curves", { case: collect(), form: "both" }), parts, (result) => {
      const w = (result.validation.sixteen ?? result.validation.user)?.leaving_humidity_ratio;
      parts.status.textContent =
        "Done" + (w ? `: the leaving moisture within ${Number(w.rms).toPrecision(3)} ${w.unit} RMS of the model` : "") + ".";
      download("curves.json", JSON.stringify(result, null, 2) + "\n");
    });
  } catch (e) {
    parts.status.textContent = e.message;
    markFault(e.key);
  } finally {
    $("curves").disabled = false;
  }
}

// A year: the case and the weather file sent as a form, run as a job.
async function runYearJob() {
  const parts = { progress: $("year-progress"), cancel: $("year-cancel"), status: $("year-status") };
  const file = $("weather").files[0];
  if (!file) {
    parts.status.textContent = "Choose a weather file first.";
    $("weather").focus();
    return;
  }
  $("year").disabled = true;
  try {
    const start = async () => {
      const form = new FormData();
      form.append("case", new Blob([JSON.stringify(collect())], { type: "application/json" }), "case.json");
      form.append("weather", file, file.name);
      const response = await fetch(`/api/year?units=${state.units.toLowerCase()}`, {
        method: "POST",
        headers: headers(false),
        body: form,
      });
      const answer = await response.json();
      if (!response.ok) throw Object.assign(new Error(answer.error?.message), { key: answer.error?.key });
      return answer;
    };
    await runJob(start, parts, (result) => {
      parts.status.textContent = "Done: the summary and the hourly table are downloaded.";
      download("summary.json", JSON.stringify(result.summary, null, 2) + "\n", "application/json");
      download("hourly.csv", result.hourly_csv, "text/csv");
    });
  } catch (e) {
    parts.status.textContent = e.message;
    markFault(e.key);
  } finally {
    $("year").disabled = false;
  }
}

function download(name, text, type = "application/json") {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = Object.assign(document.createElement("a"), { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function save() {
  try {
    const full = await api(`/api/case?units=${state.units.toLowerCase()}`, collect());
    download(state.fileName, JSON.stringify(full, null, 2) + "\n");
    say(`Saved as ${state.fileName}.`);
  } catch (e) {
    say(e.message, true);
    markFault(e.key);
  }
}

async function open(file) {
  try {
    const doc = JSON.parse(await file.text());
    await show(doc);
    state.fileName = file.name;
    say(`Opened ${file.name}.`);
  } catch (e) {
    say(`${file.name}: ${e.message}`, true);
  }
}

function caseLink() {
  const doc = collect();
  const url = new URL(location.href);
  url.hash = "case=" + encodeURIComponent(JSON.stringify(doc));
  history.replaceState(null, "", url);
  navigator.clipboard?.writeText(url.href).then(
    () => say("The link to this case is copied."),
    () => say("The link to this case is in the address bar."),
  );
}

async function start() {
  try {
    state.schema = await api("/api/schema");
  } catch (e) {
    say(e.message, true);
    return;
  }
  const linked = new URLSearchParams(location.hash.slice(1)).get("case");
  let doc = { zelbar_case: 1, units: "IP" };
  if (linked) {
    try {
      doc = JSON.parse(linked);
    } catch {
      say("The link's case is not readable; the design case is shown.", true);
    }
  }
  try {
    await show(doc);
  } catch (e) {
    say(e.message, true);
    await show({ zelbar_case: 1, units: "IP" });
  }
  $("case").addEventListener("submit", (e) => {
    e.preventDefault();
    calculate();
  });
  $("case").addEventListener("keydown", (e) => {
    if (e.key === "Enter" && e.target.tagName === "INPUT") {
      e.preventDefault();
      calculate();
    }
  });
  $("calculate").addEventListener("click", calculate);
  $("save").addEventListener("click", save);
  $("curves").addEventListener("click", makeCurves);
  $("year").addEventListener("click", runYearJob);
  $("link").addEventListener("click", caseLink);
  $("new").addEventListener("click", () => show({ zelbar_case: 1, units: state.units }).then(() => say("The design case.")));
  $("open").addEventListener("change", (e) => {
    if (e.target.files[0]) open(e.target.files[0]);
    e.target.value = "";
  });
  document.querySelectorAll("input[name=units]").forEach((radio) =>
    radio.addEventListener("change", async () => {
      try {
        await show(collect(), radio.value);
      } catch (e) {
        say(e.message, true);
        markFault(e.key);
        document.querySelector(`input[name=units][value=${state.units}]`).checked = true;
      }
    }),
  );
  $("token-save").addEventListener("click", () => {
    sessionStorage.setItem("zelbar-token", $("token").value);
    $("token-bar").hidden = true;
    location.reload();
  });
  window.addEventListener("resize", () => {
    for (const [name, chart] of Object.entries(state.charts)) {
      const el = $("chart-" + name);
      chart.setSize({ width: chartWidth(el), height: chart.height });
    }
  });
  document.body.dataset.ready = "true";
}

start();
