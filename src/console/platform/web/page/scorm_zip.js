// SPDX-License-Identifier: GPL-3.0-or-later
// The learning platform's package with the teacher's settings, made in the browser from the one
// the build made with the default settings (combustion-scorm12.zip, beside this page): every file
// is taken as it is, compressed bytes and all, and the manifest gets the settings as its item's
// launch data, stored uncompressed. So the package holds what the packer would make for those
// settings, and nothing here needs to know which files it holds.
// combustionScormZip(templateBytes, settings) gives a promise of the new zip's bytes.
var combustionScormZip = (function () {
  'use strict';
  var manifestName = 'imsmanifest.xml';

  var crcTable = new Uint32Array(256);
  for (var n = 0; n < 256; ++n) {
    var c = n;
    for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  function fail(what) {
    throw new Error('le paquet de départ (combustion-scorm12.zip) ' + what);
  }

  // The entries as the central directory lists them, with their local headers and data.
  function entriesOf(zip) {
    var view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    var end = zip.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) --end;
    if (end < 0) fail('n\'est pas un fichier zip');
    var count = view.getUint16(end + 10, true);
    var at = view.getUint32(end + 16, true);
    var entries = [];
    for (var i = 0; i < count; ++i) {
      if (view.getUint32(at, true) !== 0x02014b50) fail('a un répertoire abîmé');
      var nameLength = view.getUint16(at + 28, true);
      var length = 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
      var local = view.getUint32(at + 42, true);
      if (view.getUint32(local, true) !== 0x04034b50) fail('a une entrée abîmée');
      var dataStart = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      entries.push({
        name: new TextDecoder().decode(zip.subarray(at + 46, at + 46 + nameLength)),
        central: zip.slice(at, at + length),
        local: zip.slice(local, dataStart),
        data: zip.subarray(dataStart, dataStart + view.getUint32(at + 20, true)),
        method: view.getUint16(at + 10, true),
      });
      at += length;
    }
    return entries;
  }

  function inflated(entry) {
    if (entry.method === 0) return Promise.resolve(entry.data);
    if (typeof DecompressionStream !== 'function') {
      return Promise.reject(new Error('ce navigateur ne sait pas lire un fichier zip : prenez-en un plus récent'));
    }
    var stream = new Blob([entry.data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  function escapeXml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  // The manifest with the settings in place of the launch data it had.
  function withSettings(manifest, settings) {
    var launchData = /<adlcp:datafromlms>[^<]*<\/adlcp:datafromlms>/g;
    var found = manifest.match(launchData);
    if (!found || found.length !== 1) fail('n\'a pas une seule ligne de réglages dans son imsmanifest.xml');
    return manifest.replace(launchData, '<adlcp:datafromlms>' + escapeXml(settings) + '</adlcp:datafromlms>');
  }

  // The manifest's headers with its new bytes, stored (method 0).
  function restored(header, at, bytes) {
    var view = new DataView(header.buffer);
    view.setUint16(at, 0, true);
    view.setUint32(at + 6, crc32(bytes), true);
    view.setUint32(at + 10, bytes.length, true);
    view.setUint32(at + 14, bytes.length, true);
  }

  function assemble(entries) {
    var parts = [];
    var offset = 0;
    var centrals = [];
    entries.forEach(function (entry) {
      var central = entry.central.slice();
      new DataView(central.buffer).setUint32(42, offset, true);
      centrals.push(central);
      parts.push(entry.local, entry.data);
      offset += entry.local.length + entry.data.length;
    });
    var directorySize = centrals.reduce(function (sum, central) { return sum + central.length; }, 0);
    var end = new Uint8Array(22);
    var view = new DataView(end.buffer);
    view.setUint32(0, 0x06054b50, true);
    view.setUint16(8, entries.length, true);
    view.setUint16(10, entries.length, true);
    view.setUint32(12, directorySize, true);
    view.setUint32(16, offset, true);
    var zip = new Uint8Array(offset + directorySize + 22);
    var at = 0;
    parts.concat(centrals, [end]).forEach(function (part) {
      zip.set(part, at);
      at += part.length;
    });
    return zip;
  }

  return function (template, settings) {
    return Promise.resolve().then(function () {
      var entries = entriesOf(template);
      var manifest = entries.filter(function (entry) { return entry.name === manifestName; })[0];
      if (!manifest) fail('n\'a pas de imsmanifest.xml');
      return inflated(manifest).then(function (bytes) {
        var text = withSettings(new TextDecoder().decode(bytes), settings);
        manifest.data = new TextEncoder().encode(text);
        restored(manifest.local, 8, manifest.data);
        restored(manifest.central, 10, manifest.data);
        return assemble(entries);
      });
    });
  };
})();
