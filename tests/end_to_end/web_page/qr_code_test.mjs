// SPDX-License-Identifier: GPL-3.0-or-later
// The QR code encoder of the page for preparing a session, under node: at every version, a text
// of the most bytes that version holds at level M (the standard's table) gets that version, one
// byte more the next, and zbarimg reads each code back byte for byte; a text too long is refused.
// Usage: node qr_code_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import vm from 'node:vm';
import { site } from './page_support.mjs';

const context = vm.createContext({ TextEncoder });
vm.runInContext(readFileSync(join(site, 'qr_code.js'), 'utf8'), context);
const encode = (text) => vm.runInContext('combustionQrCode', context)(text);

// Bytes held in byte mode at level M, versions 1 to 40.
const capacities = [14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331, 362, 412, 450, 504, 560, 624, 666,
                    711, 779, 857, 911, 997, 1059, 1125, 1190, 1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331];

// A grey picture (PGM) of the code, 3 pixels a module, with its quiet zone of 4 modules.
function picture(code, path) {
  const scale = 3;
  const width = (code.size + 8) * scale;
  const pixels = Buffer.alloc(width * width, 255);
  for (let y = 0; y < code.size; ++y) {
    for (let x = 0; x < code.size; ++x) {
      if (!code.dark(x, y)) continue;
      for (let dy = 0; dy < scale; ++dy) pixels.fill(0, ((y + 4) * scale + dy) * width + (x + 4) * scale, ((y + 4) * scale + dy) * width + (x + 5) * scale);
    }
  }
  writeFileSync(path, Buffer.concat([Buffer.from(`P5 ${width} ${width} 255\n`), pixels]));
}

// A link-like text of `length` bytes, different at each length.
function textOf(length, seed) {
  const characters = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/?=&%';
  let text = 'https://';
  for (let i = 0; text.length < length; ++i) text += characters[(i * 31 + seed * 7) % characters.length];
  return text.slice(0, length);
}

test('each version holds its capacity, one byte more takes the next, and zbarimg reads every code back', () => {
  const work = mkdtempSync(join(tmpdir(), 'combustion-qr-'));
  try {
    const texts = [];
    capacities.forEach((capacity, index) => {
      const version = index + 1;
      const full = textOf(capacity, version);
      assert.equal(encode(full).version, version, `${capacity} bytes`);
      texts.push(full);
      if (version < 40) {
        const over = textOf(capacity + 1, version);
        assert.equal(encode(over).version, version + 1, `${capacity + 1} bytes`);
        if (version % 7 === 0) texts.push(over);
      }
    });
    const files = texts.map((text, n) => {
      const path = join(work, `code-${n}.pgm`);
      picture(encode(text), path);
      return path;
    });
    const read = spawnSync('zbarimg', ['--quiet', '--raw', ...files], { encoding: 'utf8', maxBuffer: 1 << 24 });
    assert.equal(read.status, 0, read.stderr);
    // Each code's text, then a line end; none of the texts holds one.
    assert.deepEqual(read.stdout.split('\n').slice(0, -1), texts);
    // UTF-8 beyond ASCII, as a pupil's name in a link may be before it is escaped, read as bytes.
    const name = 'https://college.example/combustion/?eleve=Léa Müller&classe=4ᵉ';
    picture(encode(name), join(work, 'name.pgm'));
    const bytes = spawnSync('zbarimg', ['--quiet', '--raw', '-Sbinary', join(work, 'name.pgm')]);
    assert.equal(bytes.status, 0, String(bytes.stderr));
    assert.equal(bytes.stdout.toString('utf8'), name);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

test('a text longer than the largest code holds is refused', () => {
  assert.throws(() => encode(textOf(2332, 1)), /too long for a QR code: 2332 bytes/);
  assert.throws(() => encode('é'.repeat(1166)), /2332 bytes/);
  assert.equal(encode('é'.repeat(1165)).version, 40);
  assert.equal(encode('').version, 1);
});
