#!/usr/bin/env node
// Writes the call sounds of this folder from scratch: each is synthesized here as 16-bit mono PCM
// and encoded to MP3 with the `lame` command (Debian package "lame"). Run it again after a change:
//   node web/calls/sounds/generate-call-sounds.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const RATE = 22050;
const here = dirname(fileURLToPath(import.meta.url));

/** A silent buffer of `seconds`. */
const silence = (seconds) => new Float32Array(Math.round(seconds * RATE));

/** Adds a tone: partials as [frequency ratio, level], an attack and an exponential decay. */
function addTone(buffer, { at, frequency, length, level, decay, partials = [[1, 1]], attack = 0.005, release = 0.02 }) {
  const start = Math.round(at * RATE);
  const count = Math.round(length * RATE);
  for (let i = 0; i < count && start + i < buffer.length; i += 1) {
    const t = i / RATE;
    const envelope = Math.min(1, t / attack) * Math.min(1, (length - t) / release) * (decay ? Math.exp(-t / decay) : 1);
    let sample = 0;
    for (const [ratio, partial] of partials) sample += partial * Math.sin(2 * Math.PI * frequency * ratio * t);
    buffer[start + i] += level * envelope * sample;
  }
}

function wav(samples) {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((s, i) => data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, s)) * 32767), i * 2));
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(RATE, 24);
  header.writeUInt32LE(RATE * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

const bell = [[1, 1], [2, 0.35], [3.01, 0.12]];

// Incoming ring, looped: a rising three-note figure played twice, then a pause (2.6 s in all).
const ring = silence(2.6);
for (const offset of [0, 0.55]) {
  [659.25, 830.61, 987.77].forEach((frequency, n) =>
    addTone(ring, { at: offset + n * 0.13, frequency, length: 0.3, level: 0.28, decay: 0.12, partials: bell }),
  );
}

// Outgoing ringback, looped: one second of 425 Hz, three seconds of quiet.
const ringback = silence(4);
addTone(ringback, { at: 0, frequency: 425, length: 1, level: 0.25, attack: 0.02, release: 0.03 });

// Hand-raise chime, once: two soft bell notes.
const chime = silence(0.9);
addTone(chime, { at: 0, frequency: 1318.51, length: 0.7, level: 0.22, decay: 0.18, partials: bell });
addTone(chime, { at: 0.12, frequency: 1760, length: 0.75, level: 0.22, decay: 0.2, partials: bell });

const work = mkdtempSync(join(tmpdir(), 'braxo-call-sounds-'));
try {
  for (const [name, samples, bitrate] of [['incoming-ring', ring, 48], ['outgoing-ringback', ringback, 32], ['hand-raise-chime', chime, 48]]) {
    const source = join(work, `${name}.wav`);
    writeFileSync(source, wav(samples));
    execFileSync('lame', ['--quiet', '--noreplaygain', '-m', 'm', '-b', String(bitrate), '--resample', '22.05', source, join(here, `${name}.mp3`)]);
    console.log(`${name}.mp3`);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
