import { expect, it } from "vitest";
import { levelMeterValue } from "./captureStatus";
import { durationText } from "./duration";

it.each([
  [-500, "00:00"],
  [999, "00:00"],
  [61_000, "01:01"],
  [3_599_999, "59:59"],
  [3_600_000, "1:00:00"],
  [3_723_000, "1:02:03"],
  [36_000_000 + 5_000, "10:00:05"],
])("%i ms reads %s", (ms, text) => {
  expect(durationText(ms)).toBe(text);
});

it.each([
  [0, 0],
  [0.001, 0],
  [-1, 0],
  [Number.NaN, 0],
  [0.01, 0.4],
  [0.1, 0.8],
  [1, 1],
  [4, 1],
])("an RMS of %f fills %f of the level bar", (rms, value) => {
  expect(levelMeterValue(rms)).toBeCloseTo(value, 6);
});
