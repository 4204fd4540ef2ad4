import { describe, expect, it } from "vitest";
import { addRole, formFromDna, roleSuggestions, saveBody, toggleRole, webHost } from "./dnaForm";

describe("target roles", () => {
  it.each([
    ["adds a trimmed role with its spaces collapsed", ["Analyst"], "  Product \t Manager ", ["Analyst", "Product Manager"]],
    ["ignores a repeat that differs in case and spacing", ["Data Analyst"], " data   ANALYST ", ["Data Analyst"]],
    ["ignores an empty role", ["Data Analyst"], "   ", ["Data Analyst"]],
    ["cuts a role to 80 characters", [], "x".repeat(90), ["x".repeat(80)]],
    ["keeps at most 15", Array.from({ length: 15 }, (_, i) => `Role ${i}`), "One more", Array.from({ length: 15 }, (_, i) => `Role ${i}`)],
  ])("%s", (_case, roles, typed, expected) => {
    expect(addRole(roles, typed)).toEqual(expected);
  });

  it("a suggestion adds itself, or removes the listed role whatever its case", () => {
    expect(toggleRole(["Engineer"], "Team Lead")).toEqual(["Engineer", "Team Lead"]);
    expect(toggleRole(["Engineer", "team lead"], "Team Lead")).toEqual(["Engineer"]);
  });

  it("suggests designation, employment roles and headline: 2 to 80 characters, no repeats, 6 at most", () => {
    const dna = {
      currentDesignation: " Senior Engineer ",
      employmentHistory: [{ role: "senior engineer" }, { role: "X" }, { role: "Engineer" }, { role: null }, ...["A1", "B1", "C1", "D1", "E1"].map((role) => ({ role }))],
      headline: "y".repeat(81),
    };
    expect(roleSuggestions(dna)).toEqual(["Senior Engineer", "Engineer", "A1", "B1", "C1", "D1"]);
  });
});

describe("the form and what it saves", () => {
  it("joins skills and locations for editing and splits them back, trimming every text", () => {
    const form = formFromDna({
      fullName: "Ada",
      yearsOfExperience: 4.5,
      technicalSkills: [{ name: "SQL", proficiency: "Expert" }, { name: "Python" }],
      preferredLocations: ["Berlin", "Remote"],
      preferredJobTitles: ["Data Analyst"],
    });
    expect(form).toMatchObject({ technicalSkills: "SQL, Python", preferredLocations: "Berlin, Remote", yearsOfExperience: "4.5" });

    const body = saveBody({ ...form, fullName: " Ada L ", technicalSkills: "SQL, , Python ,", currentCompany: " Acme " });
    expect(body).toEqual({
      dna: {
        fullName: "Ada L",
        currentDesignation: "",
        yearsOfExperience: 4.5,
        currentCompany: "Acme",
        currentLocation: "",
        technicalSkills: [
          { name: "SQL", proficiency: "Intermediate" },
          { name: "Python", proficiency: "Intermediate" },
        ],
        preferredJobTitles: ["Data Analyst"],
        preferredLocations: ["Berlin", "Remote"],
        careerGoals: "",
      },
      changeNote: "Updated in the desktop app",
    });
  });

  it.each([
    ["", 0],
    ["abc", 0],
    ["12", 12],
  ])("years %j are saved as %d", (years, expected) => {
    expect(saveBody({ ...formFromDna(null), yearsOfExperience: years }).dna.yearsOfExperience).toBe(expected);
  });

  it("names the service's web host", () => {
    expect(webHost("https://www.orvanehq.online")).toBe("www.orvanehq.online");
    expect(webHost("not a url")).toBe("orvanehq.online");
  });
});
