// break_infinity.js on the inputs of bench_numbers' cases of the same names: its text with three decimal
// places against Format, its add against the exact sums. Prints one JSON object of nanoseconds per call.
"use strict";
const path = require("path");
const Decimal = require(path.join(__dirname, "..", "node_modules", "break_infinity.js"));

// "1234567891234..." with the given number of digits, as bench_numbers writes it.
function digits(count) {
  let text = "";
  for (let i = 0; i < count; ++i) text += String.fromCharCode(49 + (i % 9));
  return text;
}

// The amount of that many digits; from 309 digits on a double cannot hold it, so mantissa and exponent.
function amount(count, fraction) {
  const text = digits(count);
  if (count <= 308) return new Decimal(fraction ? text + ".01666667" : text);
  return Decimal.fromMantissaExponent(parseFloat(text[0] + "." + text.slice(1, 17)), count - 1);
}

// Nanoseconds per call of `body`, over a run of about `seconds`.
function time(body, seconds) {
  let sink = 0;
  for (let i = 0; i < 10000; ++i) sink += body(i) ? 1 : 0;
  let iterations = 10000;
  for (;;) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < iterations; ++i) sink += body(i) ? 1 : 0;
    const elapsed = Number(process.hrtime.bigint() - start);
    if (elapsed > seconds * 1e9 || iterations > 1e9) {
      globalThis.sink = sink;
      return elapsed / iterations;
    }
    iterations *= Math.max(2, Math.min(10, Math.ceil((seconds * 1e9) / Math.max(elapsed, 1))));
  }
}

const seconds = Number(process.argv[2] || 0.3);
const results = {};
for (const count of [1, 7, 20, 40, 100, 308, 400, 1000, 1025, 3000]) {
  for (const fraction of [0, 1]) {
    const value = amount(count, fraction === 1);
    results[`BM_Format/${count}/${fraction}`] = time(() => value.toStringWithDecimalPlaces(3), seconds);
  }
}
for (const count of [40, 400, 3000]) {
  const value = Decimal.fromMantissaExponent(1, count - 1);
  results[`BM_FormatRound/${count}`] = time(() => value.toStringWithDecimalPlaces(3), seconds);
}

// Frame times as the engine gives them, added to a running total.
const frames = [1 / 60, 0.0166, 0.0167, 0.01668].map((t) => new Decimal(Math.fround(t)));
let accumulator = new Decimal(0);
results["BM_AccumulatorAdd"] = time((i) => {
  accumulator = accumulator.add(frames[i & 3]);
  return accumulator.m > 10;
}, seconds);
for (const count of [100, 400, 1000, 3000]) {
  let counter = amount(count, false);
  const production = amount(count - 4, false);
  results[`BM_CounterAdd/${count}`] = time(() => {
    counter = counter.add(production);
    return counter.m > 10;
  }, seconds);
}
process.stdout.write(JSON.stringify(results) + "\n");
