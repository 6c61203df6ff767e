// SPDX-License-Identifier: GPL-3.0-or-later
// Inflates raw deflate data (RFC 1951): the page in one file carries its module compressed, in
// base64, a third of its size, and every browser that runs the module runs this (DecompressionStream
// is too recent for the tablets of some schools). The build checks it against the module itself.
var combustionInflate = (function () {
  'use strict';
  var lengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
  var lengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  var distanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
                      4097, 6145, 8193, 12289, 16385, 24577];
  var distanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
  var lengthCodeOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

  // A canonical Huffman code from its lengths: how many codes of each length, and the symbols in
  // the order of their codes.
  function huffman(lengths, start, count) {
    var counts = new Uint16Array(16);
    var offsets = new Uint16Array(16);
    var symbols = new Uint16Array(count);
    for (var i = 0; i < count; ++i) counts[lengths[start + i]] += 1;
    counts[0] = 0;
    for (i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + counts[i - 1];
    for (i = 0; i < count; ++i) {
      if (lengths[start + i] !== 0) symbols[offsets[lengths[start + i]]++] = i;
    }
    return { counts: counts, symbols: symbols };
  }

  var fixedLengths = new Uint8Array(288 + 30);
  for (var i = 0; i < 288; ++i) fixedLengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  for (i = 288; i < 288 + 30; ++i) fixedLengths[i] = 5;
  var fixedLiterals = huffman(fixedLengths, 0, 288);
  var fixedDistances = huffman(fixedLengths, 288, 30);

  return function (input) {
    var output = new Uint8Array(input.length * 3);
    var size = 0;
    var at = 0;
    var buffer = 0;
    var held = 0;

    function fail(what) { throw new Error('module damaged (' + what + ')'); }
    function bits(count) {
      while (held < count) {
        if (at >= input.length) fail('cut short');
        buffer |= input[at++] << held;
        held += 8;
      }
      var value = buffer & ((1 << count) - 1);
      buffer >>>= count;
      held -= count;
      return value;
    }
    function put(byte) {
      if (size === output.length) {
        var larger = new Uint8Array(output.length * 2);
        larger.set(output);
        output = larger;
      }
      output[size++] = byte;
    }
    // One symbol, read a bit at a time: codes of each length follow those of the length before.
    function decode(code) {
      var value = 0;
      var first = 0;
      var index = 0;
      for (var length = 1; length < 16; ++length) {
        value |= bits(1);
        var count = code.counts[length];
        if (value - count < first) return code.symbols[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
      }
      return fail('unknown code');
    }
    function block(literals, distances) {
      for (;;) {
        var symbol = decode(literals);
        if (symbol < 256) {
          put(symbol);
        } else if (symbol === 256) {
          return;
        } else {
          symbol -= 257;
          if (symbol >= 29) fail('length');
          var length = lengthBase[symbol] + bits(lengthExtra[symbol]);
          var code = decode(distances);
          if (code >= 30) fail('distance');
          var distance = distanceBase[code] + bits(distanceExtra[code]);
          if (distance > size) fail('distance too far');
          for (; length > 0; --length) put(output[size - distance]);
        }
      }
    }
    function storedBlock() {
      buffer = 0;
      held = 0;
      if (at + 4 > input.length) fail('cut short');
      var length = input[at] | (input[at + 1] << 8);
      at += 4;
      if (at + length > input.length) fail('cut short');
      for (var end = at + length; at < end; ++at) put(input[at]);
    }
    function dynamicBlock() {
      var literalCount = bits(5) + 257;
      var distanceCount = bits(5) + 1;
      var lengthCount = bits(4) + 4;
      var lengths = new Uint8Array(320);
      for (var index = 0; index < lengthCount; ++index) lengths[lengthCodeOrder[index]] = bits(3);
      var lengthCode = huffman(lengths, 0, 19);
      lengths = new Uint8Array(320);
      index = 0;
      while (index < literalCount + distanceCount) {
        var symbol = decode(lengthCode);
        if (symbol < 16) {
          lengths[index++] = symbol;
          continue;
        }
        var repeated = 0;
        var times;
        if (symbol === 16) {
          if (index === 0) fail('repeat first');
          repeated = lengths[index - 1];
          times = 3 + bits(2);
        } else {
          times = symbol === 17 ? 3 + bits(3) : 11 + bits(7);
        }
        if (index + times > literalCount + distanceCount) fail('too many lengths');
        for (; times > 0; --times) lengths[index++] = repeated;
      }
      block(huffman(lengths, 0, literalCount), huffman(lengths, literalCount, distanceCount));
    }

    var last;
    do {
      last = bits(1);
      var type = bits(2);
      if (type === 0) storedBlock();
      else if (type === 1) block(fixedLiterals, fixedDistances);
      else if (type === 2) dynamicBlock();
      else fail('block type');
    } while (!last);
    return output.subarray(0, size);
  };
})();
