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

// TopoJSON rings are spherical: some cross the 180th meridian (Chukotka,
// Fiji) and Antarctica runs around the pole. On a flat map such a ring
// would be drawn across the whole world, so its longitudes are made
// continuous; a ring around a pole is closed along the map's edge, and a
// ring that crosses the meridian gets a copy shifted by a full turn, so
// both halves show within -180..180.
function flatRings(ring) {
  const out = [[ring[0][0], ring[0][1]]];
  let shift = 0;
  for (let i = 1; i < ring.length; i++) {
    const d = ring[i][0] - ring[i - 1][0];
    if (d > 180) shift -= 360;
    else if (d < -180) shift += 360;
    out.push([ring[i][0] + shift, ring[i][1]]);
  }
  const first = out[0];
  const last = out[out.length - 1];
  if (Math.abs(last[0] - first[0]) > 180) {
    const poleLat = out.reduce((s, p) => s + p[1], 0) / out.length < 0 ? -90 : 90;
    out.push([last[0], poleLat], [first[0], poleLat], [first[0], first[1]]);
    const min = Math.min(...out.map((p) => p[0]));
    return [out.map(([lon, lat]) => [lon + (min < -180.0001 ? 360 : 0), lat])];
  }
  if (shift === 0 && out.every((p) => p[0] >= -180 && p[0] <= 180)) return [out];
  const min = Math.min(...out.map((p) => p[0]));
  const base = min < -180 ? 360 : -360;
  return [out, out.map(([lon, lat]) => [lon + base, lat])];
}

function roundGeometry(geometry) {
  if (!geometry) return null;
  const polygons = geometry.type === 'Polygon' ? [geometry.coordinates]
    : geometry.type === 'MultiPolygon' ? geometry.coordinates : [];
  const out = [];
  for (const polygon of polygons) {
    if (!polygon.length) continue;
    // Only outer rings are drawn; holes stay with their outer ring.
    for (const ring of flatRings(polygon[0])) out.push([ring.map(([lon, lat]) => [round(lon), round(lat)])]);
  }
  return out.length ? { type: 'MultiPolygon', coordinates: out } : null;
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
