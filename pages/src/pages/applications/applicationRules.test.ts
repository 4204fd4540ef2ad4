import { describe, expect, it } from "vitest";
import type { Application } from "../../bridge/applications";
import { canSave, companyLine, emptyForm, isWebLink, newApplication, stageCounts, webHost } from "./applicationRules";

const app = (stage: Application["stage"], extra: Partial<Application> = {}): Application => ({
  id: `a-${stage}`,
  company: "Acme",
  jobTitle: "SRE",
  stage,
  ...extra,
});

describe("new application", () => {
  it("trims every text and leaves a blank location out", () => {
    const form = { ...emptyForm(), company: " Acme ", jobTitle: " SRE\n", location: "  ", jobUrl: " https://x.io ", notes: " n " };
    expect(newApplication(form)).toEqual({ company: "Acme", jobTitle: "SRE", jobUrl: "https://x.io", notes: "n", stage: "SAVED" });
    expect(newApplication({ ...form, location: " Pune ", stage: "OFFER" })).toMatchObject({ location: "Pune", stage: "OFFER" });
  });

  it.each([
    ["Acme", "SRE", true],
    ["  ", "SRE", false],
    ["Acme", "\t", false],
  ])("company %j and title %j can be saved: %s", (company, jobTitle, expected) => {
    expect(canSave({ ...emptyForm(), company, jobTitle })).toBe(expected);
  });
});

it("counts applications per stage in stage order, skipping empty stages", () => {
  const list = [app("OFFER"), app("SAVED"), app("OFFER"), app("REJECTED")];
  expect(stageCounts(list)).toEqual(["Saved · 1", "Offer · 2", "Rejected · 1"]);
  expect(stageCounts([])).toEqual([]);
});

it.each([
  ["https://jobs.example.com/1", true],
  ["HTTP://jobs.example.com", true],
  ["jobs.example.com", false],
  ["ftp://jobs.example.com", false],
  ["javascript:alert(1)", false],
  ["", false],
  [null, false],
])("job link %j opens: %s", (url, expected) => {
  expect(isWebLink(url)).toBe(expected);
});

it.each([
  [{ location: "Pune" }, "Acme · Pune"],
  [{ location: "" }, "Acme"],
  [{ location: null }, "Acme"],
])("company line %j", (extra, text) => {
  expect(companyLine(app("SAVED", extra))).toBe(text);
});

it.each([
  ["https://www.orvanehq.online", "www.orvanehq.online"],
  ["http://127.0.0.1:8123/", "127.0.0.1"],
  ["not a url", "www.orvanehq.online"],
  [undefined, "www.orvanehq.online"],
])("web host of %j", (address, host) => {
  expect(webHost(address)).toBe(host);
});
