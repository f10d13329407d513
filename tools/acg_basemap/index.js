#!/usr/bin/env node
// Builds the two land-outline files of the astrocartography map from the
// Natural Earth land masses that the npm package world-atlas ships as
// TopoJSON, converted to GeoJSON with topojson-client:
//   acg_world_in_low.json  land-110m (coarse, drawn below zoom 5)
//   acg_world_in.json      land-50m  (detailed, drawn from zoom 5)
// Each is a FeatureCollection of Polygon and MultiPolygon features with
// [longitude, latitude] positions, rounded to 4 decimals (about 10 m).
//
// Usage: node tools/acg_basemap <output folder>
// The npm packages are read from $ACG_BASEMAP_MODULES, by default the cache
// that scripts/prepare_basemap installs them into.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

function fail(message) {
  console.error(`acg_basemap: ${message}`);
  process.exit(1);
}

function modulesDir() {
  if (process.env.ACG_BASEMAP_MODULES) return process.env.ACG_BASEMAP_MODULES;
  const cache = process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache');
  return path.join(cache, 'tarvano', 'acg_basemap', 'node_modules');
}

function load(modules, name) {
  const dir = path.join(modules, name);
  if (!fs.existsSync(dir)) fail(`${name} is not installed in ${modules}: run scripts/prepare_basemap`);
  return dir;
}

function round(value) {
  return Math.round(value * 1e4) / 1e4;
}

function roundGeometry(geometry) {
  if (!geometry) return null;
  const ring = (r) => r.map(([lon, lat]) => [round(lon), round(lat)]);
  if (geometry.type === 'Polygon') return { type: 'Polygon', coordinates: geometry.coordinates.map(ring) };
  if (geometry.type === 'MultiPolygon') {
    return { type: 'MultiPolygon', coordinates: geometry.coordinates.map((polygon) => polygon.map(ring)) };
  }
  return null;
}

function convert(topojson, topology) {
  const land = topojson.feature(topology, topology.objects.land);
  const features = (land.type === 'FeatureCollection' ? land.features : [land])
    .map((f) => ({ type: 'Feature', properties: {}, geometry: roundGeometry(f.geometry) }))
    .filter((f) => f.geometry);
  return { type: 'FeatureCollection', features };
}

function writeAtomically(file, text) {
  const tmp = `${file}.tmp-${process.pid}`;
  fs.writeFileSync(tmp, text);
  fs.renameSync(tmp, file);
}

function main() {
  const out = process.argv[2];
  if (!out) fail('usage: node tools/acg_basemap <output folder>');
  const modules = modulesDir();
  const topojson = require(load(modules, 'topojson-client'));
  const atlas = load(modules, 'world-atlas');
  fs.mkdirSync(out, { recursive: true });
  for (const [source, target] of [
    ['land-110m.json', 'acg_world_in_low.json'],
    ['land-50m.json', 'acg_world_in.json'],
  ]) {
    const topology = JSON.parse(fs.readFileSync(path.join(atlas, source), 'utf8'));
    const world = convert(topojson, topology);
    writeAtomically(path.join(out, target), JSON.stringify(world));
    console.log(`acg_basemap: ${source} -> ${target} (${world.features.length} features)`);
  }
}

main();
