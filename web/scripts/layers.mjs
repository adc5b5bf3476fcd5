// The web client's layers: `app` composes, the feature folders sit in the middle, `core` serves
// at the ground. Pure rules over the import graph; `check-layers.mjs` feeds them the real one.

const FEATURES = ['chat', 'calls', 'mail', 'account', 'notifications'];

/**
 * Two features that still import each other, each pair written "a<->b" in alphabetical order.
 * The check fails on any pair not listed here, and on a listed pair that no longer imports both
 * ways, so the list only shrinks. Each is to be cut with a small shared contract.
 */
export const KNOWN_TWO_WAY = ['chat<->workspace/drive', 'chat<->workspace/sticky-notes', 'mail<->workspace/drive'];

/** The layer a source file belongs to: "app", "core", a feature name, or null for the rest (tests' helpers, assets). */
export function layerOf(path) {
  const [top, second] = path.split('/');
  if (top === 'app' || top === 'core') return top;
  if (FEATURES.includes(top)) return top;
  if (top === 'workspace') return second && !second.includes('.') ? `workspace/${second}` : 'workspace';
  return null;
}

const isFeature = (layer) => layer !== null && layer !== 'app' && layer !== 'core';
const pairName = (a, b) => (a < b ? `${a}<->${b}` : `${b}<->${a}`);

/**
 * Every breach of the layers in a list of imports (`{ from, to }`, paths from the web folder):
 * core importing app or a feature, a feature importing app, and two features importing each
 * other. Each breach is one line naming the files.
 */
export function layerViolations(imports, knownTwoWay = KNOWN_TWO_WAY) {
  const problems = [];
  const featureEdges = new Map();
  for (const { from, to } of imports) {
    const source = layerOf(from);
    const target = layerOf(to);
    if (source === null || target === null || source === target) continue;
    if (source === 'core' && target !== 'core') problems.push(`core imports ${target}: ${from} -> ${to}`);
    else if (isFeature(source) && target === 'app') problems.push(`${source} imports the app: ${from} -> ${to}`);
    else if (isFeature(source) && isFeature(target)) {
      const key = `${source}->${target}`;
      if (!featureEdges.has(key)) featureEdges.set(key, `${from} -> ${to}`);
    }
  }
  const seen = new Set();
  for (const [key, example] of featureEdges) {
    const [source, target] = key.split('->');
    const back = featureEdges.get(`${target}->${source}`);
    const pair = pairName(source, target);
    if (!back || seen.has(pair)) continue;
    seen.add(pair);
    if (!knownTwoWay.includes(pair)) problems.push(`${source} and ${target} import each other: ${example} and ${back}`);
  }
  for (const pair of knownTwoWay) {
    if (!seen.has(pair)) problems.push(`${pair} no longer import each other: take the pair out of KNOWN_TWO_WAY`);
  }
  return problems;
}
