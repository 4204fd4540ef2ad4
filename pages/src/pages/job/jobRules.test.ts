import { describe, expect, it } from "vitest";
import { clip } from "../../components/clip";
import {
  canAnalyze,
  jobFromOpportunity,
  matchRequest,
  opportunitiesQuery,
  readMatch,
  readSearchReply,
  resumeTextFor,
  type Opportunity,
} from "./jobRules";

const OPENING: Opportunity = {
  id: "o1",
  title: "SDE-2",
  company: "Acme",
  location: "Pune",
  salaryRangeInrLakhs: "25-35 LPA",
  workMode: "Hybrid",
  fitScore: 82,
  whyItFits: "",
  requiredSkills: ["Java", "AWS"],
  description: "Build payment services.",
  applyUrl: "",
};

describe("opening search query", () => {
  it.each([
    ["Software Engineer", "Bengaluru", "q=Software+Engineer&region=india&location=Bengaluru"],
    ["  SDE-2 ", "ALL", "q=SDE-2&region=india"],
    ["", "", "region=india"],
    ["   ", "GLOBAL:ALL", "region=global"],
    ["React", "GLOBAL:Dubai", "q=React&region=global&location=Dubai"],
    ["C++ & Go", "GLOBAL:United States", "q=C%2B%2B+%26+Go&region=global&location=United+States"],
    ["Java", "Delhi", "q=Java&region=india&location=Delhi"],
  ])("%j in %j gives %s", (text, location, query) => {
    expect(opportunitiesQuery(text, location)).toBe(query);
  });

});

describe("search reply", () => {
  it("reads openings defensively and keeps the feed names", () => {
    const reply = readSearchReply({
      opportunities: [
        { id: 7, title: "SRE", company: "Beta", fitScore: "high", requiredSkills: ["Go", 3, "K8s"] },
        "junk",
      ],
      sourcesQueried: ["Naukri", null, "LinkedIn"],
    });
    expect(reply?.sources).toEqual(["Naukri", "LinkedIn"]);
    expect(reply?.opportunities).toHaveLength(1);
    expect(reply?.opportunities[0]).toMatchObject({ id: "7", title: "SRE", fitScore: null, requiredSkills: ["Go", "K8s"] });
  });

  it.each([null, {}, { opportunities: "none" }, []])("leaves the list alone for %j", (reply) => {
    expect(readSearchReply(reply)).toBeNull();
  });
});

it("builds a target job from an opening", () => {
  expect(jobFromOpportunity(OPENING)).toEqual({
    id: null,
    title: "SDE-2",
    company: "Acme",
    description:
      "SDE-2 at Acme (Pune)\nCompensation: 25-35 LPA\nRequired Skills: Java, AWS\n\nBuild payment services.",
  });
});

describe("match request", () => {
  it("joins the resume text and the non-blank facts", () => {
    const facts = [
      { id: "1", kind: "skill", text: "Java, AWS" },
      { id: "2", kind: "other", text: "  " },
      { id: "3", kind: "project", text: "Payments" },
    ];
    expect(resumeTextFor({ text: "Resume body", preview: "Res" }, { facts })).toBe("Resume body\nJava, AWS\nPayments");
    expect(resumeTextFor({ text: "", preview: "Preview only" }, null)).toBe("Preview only");
    expect(resumeTextFor(null, { facts: [] })).toBe("");
  });

  it("leaves out a blank title, company and resume text", () => {
    const job = { id: null, title: " ", company: "", description: "A description long enough to analyse." };
    expect(JSON.parse(JSON.stringify(matchRequest(job, "")))).toEqual({ jobDescription: job.description });
    expect(matchRequest({ ...job, title: "SRE", company: "Beta" }, "cv")).toEqual({
      jobTitle: "SRE",
      company: "Beta",
      jobDescription: job.description,
      resumeText: "cv",
    });
  });

  it.each([
    ["x".repeat(29), false],
    [`  ${"x".repeat(29)}  `, false],
    ["x".repeat(30), true],
    ["😀".repeat(30), true],
  ])("analyses %j: %s", (description, expected) => {
    expect(canAnalyze(description)).toBe(expected);
  });
});

describe("stored analysis", () => {
  it("shows the score, chips and the first three questions", () => {
    const view = readMatch({
      matchAssessment: {
        alignmentScore: 78,
        alignmentLabel: "Strong",
        compatibilitySummary: "Good fit",
        matchedSkills: ["Java"],
        missingSkills: ["Kafka"],
      },
      interviewDifficulty: { level: "Medium" },
      likelyInterviewQuestions: [1, 2, 3, 4].map((n) => ({ question: `Q${n}`, prepTip: `T${n}` })),
    });
    expect(view).toMatchObject({ score: "78%", label: "Strong", difficulty: "Medium", matched: ["Java"], gaps: ["Kafka"] });
    expect(view?.questions.map((q) => q.question)).toEqual(["Q1", "Q2", "Q3"]);
  });

  it("copes with a reply missing its parts", () => {
    expect(readMatch({})).toEqual({ score: "", label: "", summary: "", difficulty: "", matched: [], gaps: [], questions: [] });
    expect(readMatch(undefined)).toBeNull();
  });
});

it.each([
  ["abc", 5, "abc"],
  ["abcdef", 3, "abc"],
  ["😀😀😀", 2, "😀😀"],
])("clips %j to %i characters", (text, max, expected) => {
  expect(clip(text, max)).toBe(expected);
});
