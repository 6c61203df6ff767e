// SPDX-License-Identifier: GPL-3.0-or-later
// A QR code for the pupils' link, drawn in the teacher's page with nothing fetched: byte mode,
// error correction level M (a code still reads with 15 % of it damaged, a sheet folded or
// smudged), the smallest of the 40 versions that holds the text, the mask of least penalty.
// combustionQrCode(text) gives { size, dark(x, y) }, or throws when the text is too long.
var combustionQrCode = (function () {
  'use strict';

  // Level M, for versions 1 to 40: the error correction codewords of each block, and the blocks.
  var ecPerBlock = [10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
                    26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28];
  var blockCount = [1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
                    17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49];
  var levelMBits = 0;

  function alignmentCentres(version) {
    if (version === 1) return [];
    var count = Math.floor(version / 7) + 2;
    var step = version === 32 ? 26 : Math.ceil((version * 4 + 4) / (count * 2 - 2)) * 2;
    var centres = [6];
    for (var at = version * 4 + 10; centres.length < count; at -= step) centres.splice(1, 0, at);
    return centres;
  }

  // The modules left for data and error correction once the fixed patterns are drawn.
  function dataModules(version) {
    var modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
      var count = Math.floor(version / 7) + 2;
      modules -= (25 * count - 10) * count - 55;
      if (version >= 7) modules -= 36;
    }
    return modules;
  }

  function dataCodewords(version) {
    return Math.floor(dataModules(version) / 8) - ecPerBlock[version - 1] * blockCount[version - 1];
  }

  // GF(256) with the polynomial x^8 + x^4 + x^3 + x^2 + 1.
  var exp = new Array(512);
  var log = new Array(256);
  for (var i = 0, x = 1; i < 255; ++i) {
    exp[i] = x;
    log[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 0x11d;
  }
  for (i = 255; i < 512; ++i) exp[i] = exp[i - 255];
  function multiply(a, b) { return a === 0 || b === 0 ? 0 : exp[log[a] + log[b]]; }

  // The generator of degree n, (x - 1)(x - a)...(x - a^(n-1)), its leading 1 left out.
  function generator(degree) {
    var poly = [1];
    for (var root = 0; root < degree; ++root) {
      var next = new Array(poly.length + 1).fill(0);
      for (var j = 0; j < poly.length; ++j) {
        next[j] ^= poly[j];
        next[j + 1] ^= multiply(poly[j], exp[root]);
      }
      poly = next;
    }
    return poly.slice(1);
  }

  function errorCorrection(data, degree) {
    var divisor = generator(degree);
    var remainder = new Array(degree).fill(0);
    data.forEach(function (byte) {
      var factor = byte ^ remainder.shift();
      remainder.push(0);
      for (var j = 0; j < degree; ++j) remainder[j] ^= multiply(divisor[j], factor);
    });
    return remainder;
  }

  function utf8(text) {
    return Array.from(new TextEncoder().encode(text));
  }

  // The codewords: mode, count, the bytes, the terminator and the padding, split into blocks,
  // each with its error correction, then interleaved.
  function codewords(bytes, version) {
    var capacity = dataCodewords(version) * 8;
    var bits = [];
    function put(value, length) {
      for (var b = length - 1; b >= 0; --b) bits.push((value >>> b) & 1);
    }
    put(4, 4);
    put(bytes.length, version <= 9 ? 8 : 16);
    bytes.forEach(function (byte) { put(byte, 8); });
    put(0, Math.min(4, capacity - bits.length));
    put(0, (8 - bits.length % 8) % 8);
    for (var pad = 0xec; bits.length < capacity; pad ^= 0xec ^ 0x11) put(pad, 8);
    var data = [];
    for (var at = 0; at < bits.length; at += 8) {
      var byte = 0;
      for (var b = 0; b < 8; ++b) byte = (byte << 1) | bits[at + b];
      data.push(byte);
    }
    var blocks = blockCount[version - 1];
    var degree = ecPerBlock[version - 1];
    var total = Math.floor(dataModules(version) / 8);
    var shortBlocks = blocks - total % blocks;
    var shortLength = Math.floor(total / blocks) - degree;
    var dataBlocks = [];
    var ecBlocks = [];
    for (var n = 0, from = 0; n < blocks; ++n) {
      var length = shortLength + (n < shortBlocks ? 0 : 1);
      var block = data.slice(from, from + length);
      from += length;
      dataBlocks.push(block);
      ecBlocks.push(errorCorrection(block, degree));
    }
    var result = [];
    for (var column = 0; column <= shortLength; ++column) {
      dataBlocks.forEach(function (block) { if (column < block.length) result.push(block[column]); });
    }
    for (column = 0; column < degree; ++column) {
      ecBlocks.forEach(function (block) { result.push(block[column]); });
    }
    return result;
  }

  var masks = [
    function (x, y) { return (x + y) % 2 === 0; },
    function (x, y) { return y % 2 === 0; },
    function (x) { return x % 3 === 0; },
    function (x, y) { return (x + y) % 3 === 0; },
    function (x, y) { return (Math.floor(y / 2) + Math.floor(x / 3)) % 2 === 0; },
    function (x, y) { return (x * y) % 2 + (x * y) % 3 === 0; },
    function (x, y) { return ((x * y) % 2 + (x * y) % 3) % 2 === 0; },
    function (x, y) { return ((x + y) % 2 + (x * y) % 3) % 2 === 0; },
  ];

  function Grid(version) {
    this.size = version * 4 + 17;
    this.dark = new Uint8Array(this.size * this.size);
    this.fixed = new Uint8Array(this.size * this.size);
  }
  Grid.prototype.set = function (x, y, dark) {
    this.dark[y * this.size + x] = dark ? 1 : 0;
    this.fixed[y * this.size + x] = 1;
  };

  function drawFixedPatterns(grid, version) {
    var size = grid.size;
    for (var i = 0; i < size; ++i) {
      grid.set(6, i, i % 2 === 0);
      grid.set(i, 6, i % 2 === 0);
    }
    // The three finders with their light separators.
    [[3, 3], [size - 4, 3], [3, size - 4]].forEach(function (centre) {
      for (var dy = -4; dy <= 4; ++dy) {
        for (var dx = -4; dx <= 4; ++dx) {
          var x = centre[0] + dx, y = centre[1] + dy;
          if (x < 0 || y < 0 || x >= size || y >= size) continue;
          var ring = Math.max(Math.abs(dx), Math.abs(dy));
          grid.set(x, y, ring !== 2 && ring !== 4);
        }
      }
    });
    var centres = alignmentCentres(version);
    centres.forEach(function (cx, a) {
      centres.forEach(function (cy, b) {
        var last = centres.length - 1;
        if ((a === 0 && b === 0) || (a === 0 && b === last) || (a === last && b === 0)) return;
        for (var dy = -2; dy <= 2; ++dy) {
          for (var dx = -2; dx <= 2; ++dx) grid.set(cx + dx, cy + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
        }
      });
    });
    drawFormat(grid, 0);
    if (version >= 7) {
      var remainder = version;
      for (i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >>> 11) * 0x1f25);
      var bits = version << 12 | remainder;
      for (i = 0; i < 18; ++i) {
        var dark = ((bits >>> i) & 1) === 1;
        var a = size - 11 + i % 3, b = Math.floor(i / 3);
        grid.set(a, b, dark);
        grid.set(b, a, dark);
      }
    }
  }

  // The level and the mask, twice, with their BCH check bits; and the one module always dark.
  function drawFormat(grid, mask) {
    var size = grid.size;
    var data = levelMBits << 3 | mask;
    var remainder = data;
    for (var i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >>> 9) * 0x537);
    var bits = (data << 10 | remainder) ^ 0x5412;
    var bit = function (n) { return ((bits >>> n) & 1) === 1; };
    for (i = 0; i <= 5; ++i) grid.set(8, i, bit(i));
    grid.set(8, 7, bit(6));
    grid.set(8, 8, bit(7));
    grid.set(7, 8, bit(8));
    for (i = 9; i < 15; ++i) grid.set(14 - i, 8, bit(i));
    for (i = 0; i < 8; ++i) grid.set(size - 1 - i, 8, bit(i));
    for (i = 8; i < 15; ++i) grid.set(8, size - 15 + i, bit(i));
    grid.set(8, size - 8, true);
  }

  // Two columns at a time from the right, up then down, the timing column skipped.
  function placeData(grid, words) {
    var size = grid.size;
    var at = 0;
    for (var right = size - 1; right >= 1; right -= 2) {
      if (right === 6) right = 5;
      var upward = ((right + 1) & 2) === 0;
      for (var step = 0; step < size; ++step) {
        var y = upward ? size - 1 - step : step;
        for (var j = 0; j < 2; ++j) {
          var x = right - j;
          if (grid.fixed[y * size + x]) continue;
          if (at < words.length * 8) grid.dark[y * size + x] = (words[at >>> 3] >>> (7 - (at & 7))) & 1;
          ++at;
        }
      }
    }
  }

  function applyMask(grid, mask) {
    for (var y = 0; y < grid.size; ++y) {
      for (var x = 0; x < grid.size; ++x) {
        if (!grid.fixed[y * grid.size + x] && masks[mask](x, y)) grid.dark[y * grid.size + x] ^= 1;
      }
    }
  }

  // The penalty that decides the mask: long runs, 2 x 2 blocks, finder-like stretches, and the
  // share of dark modules away from a half.
  function penalty(grid) {
    var size = grid.size;
    var at = function (x, y) { return grid.dark[y * size + x]; };
    var total = 0;
    var finderLike = [[1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0], [0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1]];
    for (var pass = 0; pass < 2; ++pass) {
      var read = pass === 0 ? at : function (x, y) { return at(y, x); };
      for (var y = 0; y < size; ++y) {
        var run = 1;
        for (var x = 1; x <= size; ++x) {
          if (x < size && read(x, y) === read(x - 1, y)) {
            ++run;
          } else {
            if (run >= 5) total += run - 2;
            run = 1;
          }
        }
        for (x = -4; x + 11 <= size + 4; ++x) {
          finderLike.forEach(function (pattern) {
            for (var k = 0; k < 11; ++k) {
              var px = x + k;
              var value = px >= 0 && px < size ? read(px, y) : 0;
              if (value !== pattern[k]) return;
            }
            total += 40;
          });
        }
      }
    }
    var dark = 0;
    for (y = 0; y < size; ++y) {
      for (x = 0; x < size; ++x) {
        dark += at(x, y);
        if (x + 1 < size && y + 1 < size) {
          var v = at(x, y);
          if (at(x + 1, y) === v && at(x, y + 1) === v && at(x + 1, y + 1) === v) total += 3;
        }
      }
    }
    var cells = size * size;
    total += (Math.ceil(Math.abs(dark * 20 - cells * 10) / cells) - 1) * 10;
    return total;
  }

  return function (text) {
    var bytes = utf8(text);
    var version = 1;
    while (version <= 40 && 4 + (version <= 9 ? 8 : 16) + bytes.length * 8 > dataCodewords(version) * 8) ++version;
    if (version > 40) throw new RangeError('too long for a QR code: ' + bytes.length + ' bytes');
    var words = codewords(bytes, version);
    var best = null;
    var bestPenalty = Infinity;
    for (var mask = 0; mask < 8; ++mask) {
      var grid = new Grid(version);
      drawFixedPatterns(grid, version);
      placeData(grid, words);
      applyMask(grid, mask);
      drawFormat(grid, mask);
      var score = penalty(grid);
      if (score < bestPenalty) {
        best = grid;
        bestPenalty = score;
      }
    }
    return {
      size: best.size,
      version: version,
      dark: function (x, y) { return best.dark[y * best.size + x] === 1; },
    };
  };
})();
