// Generates the built-in mantra catalogue from jaap_mantras.txt.
//
//   node tools/mantra_catalogue <out.cpp>         the C++ source of jaapMantras
//   node tools/mantra_catalogue --translations    the English texts of its keys, as JSON
//   node tools/mantra_catalogue --stats           counts over the catalogue
//
// Bengali, Gujarati, Tamil, Telugu and Kannada texts come from the
// Devanagari text through @indic-transliteration/sanscript (its module
// folder in MANTRA_CATALOGUE_MODULES). Without the package the entries keep
// Devanagari and Latin only, with a warning.
"use strict";
const fs = require("fs");
const path = require("path");

const categories = ["universal", "ganesh", "shiva", "vishnu", "hanuman", "devi", "navagraha", "guru"];
const tags = ["wealth", "health", "knowledge", "protection", "obstacles", "peace", "devotion", "marriage", "career",
  "longevity", "children", "love", "mind", "sleep", "confidence", "relationships"];
// MantraScript order; the derived ones with their sanscript scheme.
const scripts = ["latin", "devanagari", "bengali", "gujarati", "tamil", "telugu", "kannada"];
const derived = { bengali: "bengali", gujarati: "gujarati", tamil: "tamil", telugu: "telugu", kannada: "kannada" };
const labelKinds = { deity: "jaap_deity_", sanskrit: "jaap_deity_sk_", day: "jaap_day_", time: "jaap_time_" };

function fail(line, message) {
  throw new Error(`jaap_mantras.txt:${line}: ${message}`);
}

function parse(text) {
  const entries = [];
  const labels = {};
  let current = null;
  text.split("\n").forEach((raw, index) => {
    const n = index + 1;
    const line = raw.replace(/\s+$/, "");
    if (line === "" || line.startsWith("#")) return;
    if (line.startsWith("@ ")) {
      const f = line.slice(2).split("|").map((s) => s.trim());
      if (f.length !== 9) fail(n, "a header has nine fields");
      const [id, category, tagList, count, deity, sanskrit, day, time, scriptSet] = f;
      if (!/^[a-z][a-z0-9_]*$/.test(id)) fail(n, `bad id ${id}`);
      if (!categories.includes(category)) fail(n, `unknown category ${category}`);
      const entryTags = tagList.split(/\s+/);
      for (const t of entryTags) if (!tags.includes(t)) fail(n, `unknown tag ${t}`);
      if (entryTags.length < 1 || entryTags.length > 5 || new Set(entryTags).size !== entryTags.length) {
        fail(n, "one to five distinct tags");
      }
      if (!/^[1-9][0-9]*$/.test(count)) fail(n, `bad count ${count}`);
      if (scriptSet !== "all" && scriptSet !== "two") fail(n, "scripts is all or two");
      current = { id, category, tags: entryTags, count: Number(count), deity, sanskrit, day, time, all: scriptSet === "all",
        dev: [], lat: [], ta: [], line: n };
      entries.push(current);
      return;
    }
    if (line.startsWith("= ")) {
      const m = /^= (deity|sanskrit|day|time) ([a-z0-9_]+) (.+)$/.exec(line);
      if (!m) fail(n, "a label line is '= kind word text'");
      labels[labelKinds[m[1]] + m[2]] = m[3];
      return;
    }
    const m = /^(dev|lat|ta|name|meaning|benefit) (.+)$/.exec(line);
    if (!m || !current) fail(n, "unexpected line");
    if (["dev", "lat", "ta"].includes(m[1])) current[m[1]].push(m[2]);
    else if (current[m[1]] !== undefined) fail(n, `second ${m[1]}`);
    else current[m[1]] = m[2];
  });
  const ids = new Set();
  for (const e of entries) {
    if (ids.has(e.id)) fail(e.line, `duplicate id ${e.id}`);
    ids.add(e.id);
    if (!e.dev.length || !e.lat.length) fail(e.line, "Devanagari and Latin are required");
    for (const k of ["name", "meaning", "benefit"]) if (!e[k]) fail(e.line, `${k} is missing`);
    if (e.ta.length && !e.all) fail(e.line, "a Tamil text needs scripts all");
  }
  return { entries, labels };
}

function transliterator() {
  const modules = process.env.MANTRA_CATALOGUE_MODULES || path.join(__dirname, "node_modules");
  try {
    return require(path.join(modules, "@indic-transliteration", "sanscript"));
  } catch (e) {
    return null;
  }
}

// The scheme output, brought to the spelling of devotional print in each
// script: Tamil writes the vocalic r as plain "ரு" (the scheme marks it with
// an apostrophe) and the visarga as a colon; Bengali writes a non-initial,
// unconjoined ya as "য়".
const reviews = {
  tamil: (t) => t.replace(/ரு'/g, "ரு").replace(/ஃ/g, ":"),
  bengali: (t) => t.replace(/(?<=[\u0980-\u09FF])(?<!\u09CD)য(?!\u09CD)/g, "য়"),
};

function textsOf(entry, sanscript) {
  const dev = entry.dev.join("\n");
  const texts = { latin: entry.lat.join("\n"), devanagari: dev };
  if (entry.all && sanscript) {
    for (const [script, scheme] of Object.entries(derived)) {
      const review = reviews[script] || ((t) => t);
      texts[script] = review(sanscript.t(dev, "devanagari", scheme));
    }
    if (entry.ta.length) texts.tamil = entry.ta.join("\n");
  }
  return texts;
}

function translations(entries, labels) {
  const out = {};
  for (const e of entries) {
    out[`jaap_${e.id}_name`] = e.name;
    out[`jaap_${e.id}_meaning`] = e.meaning;
    out[`jaap_${e.id}_benefit`] = e.benefit;
  }
  for (const e of entries) {
    for (const [kind, prefix] of Object.entries(labelKinds)) {
      const key = prefix + e[kind];
      if (!(key in labels)) throw new Error(`no label for ${key}`);
      out[key] = labels[key];
    }
  }
  return out;
}

function stats(entries) {
  const tally = (f) => {
    const m = {};
    for (const e of entries) for (const v of [].concat(f(e))) m[v] = (m[v] || 0) + 1;
    return m;
  };
  const distinct = (f) => new Set(entries.map(f)).size;
  return {
    entries: entries.length,
    categories: tally((e) => e.category),
    counts: tally((e) => e.count),
    tags: tally((e) => e.tags),
    tagsPerEntry: tally((e) => e.tags.length),
    allScripts: entries.filter((e) => e.all).length,
    multiLine: entries.filter((e) => e.dev.length > 1 || e.lat.length > 1).length,
    deities: distinct((e) => e.deity),
    epithets: distinct((e) => e.sanskrit),
    days: distinct((e) => e.day),
    times: distinct((e) => e.time),
  };
}

// A C++ string literal; UTF-8 passes through, so the source stays readable.
function literal(s) {
  return '"' + s.replace(/\\/g, "\\\\").replace(/"/g, '\\"').replace(/\n/g, "\\n") + '"';
}

function cpp(entries, sanscript) {
  const lines = [
    "// Generated by tools/mantra_catalogue from jaap_mantras.txt; do not edit.",
    '#include "features/jaap/jaap_mantra.h"',
    "",
    "namespace tarvano::jaap {",
    "",
    "namespace {",
    "using C = JaapCategory;",
    "using T = JaapTag;",
    "// clang-format off",
    `constexpr std::array<JaapMantra, ${entries.length}> kMantras{{`,
  ];
  for (const e of entries) {
    const texts = textsOf(e, sanscript);
    const tagList = e.tags.map((t) => `T::${t}`).concat(Array(5 - e.tags.length).fill("T::wealth"));
    lines.push(
      `  {${literal(e.id)}, ${literal(`jaap_${e.id}_name`)}, ${literal(`jaap_deity_${e.deity}`)}, ` +
        `${literal(`jaap_deity_sk_${e.sanskrit}`)}, C::${e.category}, {${tagList.join(", ")}}, ${e.tags.length},`,
      `   {${scripts.map((s) => literal(texts[s] || "")).join(", ")}},`,
      `   {}, ${literal(`jaap_${e.id}_meaning`)}, ${literal(`jaap_${e.id}_benefit`)}, ${e.count}, ` +
        `${literal(`jaap_day_${e.day}`)}, ${literal(`jaap_time_${e.time}`)}},`
    );
  }
  lines.push("}};", "// clang-format on", "}  // namespace", "",
    "std::span<const JaapMantra> jaapMantras() { return kMantras; }", "", "}  // namespace tarvano::jaap", "");
  return lines.join("\n");
}

const source = fs.readFileSync(path.join(__dirname, "jaap_mantras.txt"), "utf8");
const { entries, labels } = parse(source);
const arg = process.argv[2];
if (arg === "--stats") {
  console.log(JSON.stringify(stats(entries), null, 1));
} else if (arg === "--translations") {
  console.log(JSON.stringify(translations(entries, labels), null, 2));
} else if (arg) {
  const sanscript = transliterator();
  if (!sanscript) {
    console.error("mantra_catalogue: WARNING: @indic-transliteration/sanscript is missing (scripts/setup installs it); " +
      "the catalogue keeps Devanagari and Latin only");
  }
  fs.mkdirSync(path.dirname(arg), { recursive: true });
  const text = cpp(entries, sanscript);
  const previous = fs.existsSync(arg) ? fs.readFileSync(arg, "utf8") : null;
  if (previous !== text) fs.writeFileSync(arg, text);
} else {
  console.error("usage: node tools/mantra_catalogue <out.cpp> | --translations | --stats");
  process.exit(2);
}
