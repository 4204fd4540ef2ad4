import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { dialogs, type Job } from "../../bridge";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { defaultSettings } from "../../test/fixtures";
import JobPage, { deleteQuestion } from "./JobPage";


const DESCRIPTION = "Own the payments platform: Java, AWS, Kafka and on-call.";

const OPENING = {
  id: "o-1",
  title: "SDE-2",
  company: "Acme",
  location: "Pune",
  salaryRangeInrLakhs: "25-35 LPA",
  workMode: "Hybrid",
  fitScore: 82,
  whyItFits: "Your Java work",
  requiredSkills: ["Java", "AWS", "Kafka", "SQL", "Docker", "K8s"],
  description: "Build payment services.",
  applyUrl: "https://jobs.example.com/o-1",
};

const ANALYSIS = {
  matchAssessment: {
    alignmentScore: 78,
    alignmentLabel: "Strong match",
    compatibilitySummary: "Good fit for the platform team.",
    matchedSkills: ["Java"],
    missingSkills: ["Kafka"],
  },
  interviewDifficulty: { level: "Medium" },
  likelyInterviewQuestions: [{ question: "Design a ledger", prepTip: "Talk about idempotency" }],
};

let bridge: TestTransport;
let store: AppStore;
let jobs: Job[];
let stored: Record<string, unknown>;

const searches = () => bridge.callsOf("career_api_get").map((a) => String(a.path));

async function renderPage(settings = defaultSettings()) {
  store = createAppStore();
  store.setState({ settings });
  render(
    <AppStoreProvider value={store}>
      <JobPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

beforeEach(() => {
  jobs = [{ id: "j-1", title: "Backend Engineer", company: "Beta", description: DESCRIPTION }];
  stored = {};
  let next = 2;
  bridge = installTestTransport()
    .on("list_jobs", () => jobs)
    .on("save_job", (args) => {
      const job = { ...(args as unknown as Job), id: (args.id as string) ?? `j-${next++}` };
      jobs = [job, ...jobs.filter((j) => j.id !== job.id)];
      return job;
    })
    .on("delete_job", ({ id }) => {
      jobs = jobs.filter((j) => j.id !== id);
      return null;
    })
    .on("get_career_store", ({ key }) => stored[key as string] ?? null)
    .on("save_career_store", ({ key, value }) => {
      stored[key as string] = value;
      return null;
    })
    .on("career_api_get", () => ({ opportunities: [OPENING], sourcesQueried: ["Naukri", "LinkedIn"] }))
    .on("career_api_post", () => ANALYSIS)
    .on("get_resume", () => ({ text: "Ten years of Java." }))
    .on("get_profile", () => ({ profile: null, facts: [{ id: "f", kind: "skill", text: "AWS" }] }))
    .on("update_settings", ({ settings }) => settings)
    .on("read_document", () => "Imported description with enough characters to analyse.");
});

describe("discovering openings", () => {
  it("searches on opening and shows each opening with its first five skills", async () => {
    await renderPage();
    expect(searches()).toEqual(["/api/career/opportunities?q=Software+Engineer&region=india&location=Bengaluru"]);
    const [card] = within(screen.getByRole("list", { name: "Job openings" })).getAllByRole("listitem");
    expect(card.textContent).toContain("82% Fit");
    expect(card.textContent).toContain("Pune · 25-35 LPA · Hybrid");
    expect(within(card).getAllByRole("listitem").map((li) => li.textContent)).toEqual(["Java", "AWS", "Kafka", "SQL", "Docker"]);
    expect(screen.getByText("Live Feeds: Naukri, LinkedIn")).toBeTruthy();
  });

  it("searches once, 300 ms after the last key, and a superseded search's reply changes nothing", async () => {
    vi.useFakeTimers();
    try {
      await renderPage();
      const stale = deferred<unknown>();
      const replies = [stale.promise, Promise.resolve({ opportunities: [{ ...OPENING, title: "Latest" }] })];
      bridge.on("career_api_get", () => replies.shift() ?? { opportunities: [] });
      const field = screen.getByRole("textbox", { name: "Search jobs" });
      const type = (value: string) => fireEvent.change(field, { target: { value } });
      type("");
      type("G");
      type("Go");
      await act(async () => vi.advanceTimersByTime(299));
      expect(searches()).toHaveLength(1);
      await act(async () => vi.advanceTimersByTime(1));
      expect(searches().slice(1)).toEqual(["/api/career/opportunities?q=Go&region=india&location=Bengaluru"]);

      // A later key starts a newer search while the first is still out; the first's reply is dropped.
      type("R");
      type("Rust");
      await act(async () => vi.advanceTimersByTime(300));
      expect(searches().at(-1)).toBe("/api/career/opportunities?q=Rust&region=india&location=Bengaluru");
      expect(screen.getByText("Latest")).toBeTruthy();
      await act(async () => stale.resolve({ opportunities: [{ ...OPENING, title: "Stale" }] }));
      expect(screen.queryByText("Stale")).toBeNull();
      expect(screen.getByText("Latest")).toBeTruthy();
      expect(searches()).toHaveLength(3);
    } finally {
      vi.useRealTimers();
    }
  });

  it("searches at once for a new location and for the Search button", async () => {
    await renderPage();
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Location Filter" }), "UAE (Dubai)");
    expect(searches().at(-1)).toBe("/api/career/opportunities?q=Software+Engineer&region=global&location=Dubai");
    await userEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(searches()).toHaveLength(3);
  });

  it("keeps the list when a search fails and says so when nothing is found", async () => {
    await renderPage();
    bridge.on("career_api_get", () => {
      throw "Connect your Orvane account on the Account page first.";
    });
    await userEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(screen.getByText("SDE-2")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();

    bridge.on("career_api_get", () => ({ opportunities: [] }));
    await userEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(screen.getByText("No live job openings found for this search.")).toBeTruthy();
  });
});

describe("targeting an opening", () => {
  it("saves it, makes it the live job, switches to the analyser and stores its analysis", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Analyze Fit & Set Target" }));

    expect(bridge.callsOf("save_job")[0]).toEqual({
      title: "SDE-2",
      company: "Acme",
      description:
        "SDE-2 at Acme (Pune)\nCompensation: 25-35 LPA\nRequired Skills: Java, AWS, Kafka, SQL, Docker, K8s\n\nBuild payment services.",
    });
    expect(store.getState().settings?.copilot.jobId).toBe("j-2");
    expect(screen.getByRole("tab", { name: "Job Match Analyzer" }).getAttribute("aria-selected")).toBe("true");
    expect(bridge.callsOf("career_api_post")[0]).toEqual({
      path: "/api/career/jobs/analyze",
      body: {
        jobTitle: "SDE-2",
        company: "Acme",
        jobDescription: expect.stringContaining("Build payment services."),
        resumeText: "Ten years of Java.\nAWS",
      },
    });
    expect(stored["career:job_matches"]).toEqual({ "j-2": ANALYSIS });
    const analysis = screen.getByRole("region", { name: "Match analysis" });
    expect(analysis.textContent).toContain("78%");
    expect(analysis.textContent).toContain("Talk about idempotency");
    const jobList = screen.getByRole("list", { name: "Target jobs" });
    expect(within(jobList).getByRole("button", { name: /SDE-2.*Active/ })).toBeTruthy();
  });

  it("puts the unsaved job in the editor when saving fails", async () => {
    bridge.on("save_job", () => {
      throw "Database error: disk full";
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Analyze Fit & Set Target" }));
    expect(screen.getByRole("alert").textContent).toBe("Database error: disk full");
    expect(screen.getByRole("tab", { name: "Job Match Analyzer" }).getAttribute("aria-selected")).toBe("true");
    expect(screen.getByLabelText<HTMLInputElement>("Job title").value).toBe("SDE-2");
    expect(screen.queryByRole("button", { name: "Set as Live Copilot Job" })).toBeNull();
    expect(bridge.callsOf("career_api_post")).toEqual([]);
  });
});

describe("the analyser", () => {
  async function openAnalyzer() {
    await renderPage();
    await userEvent.click(screen.getByRole("tab", { name: "Job Match Analyzer" }));
  }

  it("stores the analysis of an unsaved job without a title under draft, saving nothing", async () => {
    await openAnalyzer();
    expect(screen.getByText("Select a job or add a new one.")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Add job" }));
    const analyze = screen.getByRole("button", { name: "Analyze match" });
    await userEvent.type(screen.getByLabelText("Job description"), "x".repeat(29));
    expect(analyze.hasAttribute("disabled")).toBe(true);
    await userEvent.type(screen.getByLabelText("Job description"), "x");
    await userEvent.click(analyze);
    expect(bridge.callsOf("save_job")).toEqual([]);
    expect(Object.keys(stored["career:job_matches"] as object)).toEqual(["draft"]);
  });

  it("saves an unsaved job with a title before analysing and keeps its id", async () => {
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: "Add job" }));
    await userEvent.type(screen.getByLabelText("Job title"), "Data Engineer");
    await userEvent.type(screen.getByLabelText("Job description"), DESCRIPTION);
    await userEvent.click(screen.getByRole("button", { name: "Analyze match" }));
    expect(Object.keys(stored["career:job_matches"] as object)).toEqual(["j-2"]);
    await userEvent.click(screen.getByRole("button", { name: "Save context" }));
    expect(bridge.callsOf("save_job").map((a) => a.id)).toEqual([undefined, "j-2"]);
  });

  it("shows a job's stored analysis and sends no resume when there is none", async () => {
    stored["career:job_matches"] = { "j-1": ANALYSIS };
    bridge.on("get_resume", () => null).on("get_profile", () => {
      throw "Database error: locked";
    });
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    expect(screen.getByRole("region", { name: "Match analysis" }).textContent).toContain("Strong match");
    await userEvent.click(screen.getByRole("button", { name: "Analyze match" }));
    expect(bridge.callsOf("career_api_post")[0].body).not.toHaveProperty("resumeText");
  });

  it("shows the analysis failure and keeps the earlier analysis", async () => {
    stored["career:job_matches"] = { "j-1": ANALYSIS };
    bridge.on("career_api_post", () => {
      throw "The service is busy. Try again in a minute.";
    });
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    await userEvent.click(screen.getByRole("button", { name: "Analyze match" }));
    expect(screen.getByRole("alert").textContent).toBe("The service is busy. Try again in a minute.");
    expect(screen.getByRole("region", { name: "Match analysis" })).toBeTruthy();
  });

  it("sends nothing more while an analysis runs", async () => {
    const reply = deferred<unknown>();
    bridge.on("career_api_post", () => reply.promise);
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    await userEvent.click(screen.getByRole("button", { name: "Analyze match" }));
    const busy = screen.getByRole("button", { name: "Analyzing…" });
    await userEvent.click(busy);
    expect(bridge.callsOf("career_api_post")).toHaveLength(1);
    await act(async () => reply.resolve(ANALYSIS));
    expect(screen.getByRole("button", { name: "Analyze match" })).toBeTruthy();
  });

  it("saves once for two clicks that land before the page re-renders", async () => {
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    const save = screen.getByRole("button", { name: "Save context" });
    await act(async () => {
      save.click();
      save.click();
    });
    expect(bridge.callsOf("save_job")).toEqual([{ id: "j-1", title: "Backend Engineer", company: "Beta", description: DESCRIPTION }]);
  });

  it("toggles the live copilot job", async () => {
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    await userEvent.click(screen.getByRole("button", { name: "Set as Live Copilot Job" }));
    expect(store.getState().settings?.copilot.jobId).toBe("j-1");
    await userEvent.click(screen.getByRole("button", { name: "Current Live Copilot Job" }));
    expect(store.getState().settings?.copilot.jobId).toBeNull();
  });

  it("offers no live job button while settings aren't loaded", async () => {
    store = createAppStore();
    render(
      <AppStoreProvider value={store}>
        <JobPage />
      </AppStoreProvider>,
    );
    await act(async () => {});
    await userEvent.click(screen.getByRole("tab", { name: "Job Match Analyzer" }));
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    expect(screen.queryByRole("button", { name: /Live Copilot Job/ })).toBeNull();
  });

  it("fills the description from a file and shows a reading failure", async () => {
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: "Add job" }));
    const dialog = vi.spyOn(dialogs, "openFileDialog").mockResolvedValueOnce(null).mockResolvedValueOnce("/tmp/jd.pdf");
    await userEvent.click(screen.getByRole("button", { name: "From file" }));
    expect(bridge.callsOf("read_document")).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "From file" }));
    expect(dialog.mock.calls[0][0]).toEqual({
      filters: [{ name: "Job description", extensions: ["pdf", "docx", "txt", "md"] }],
    });
    expect(bridge.callsOf("read_document")).toEqual([{ path: "/tmp/jd.pdf" }]);
    expect(screen.getByLabelText<HTMLTextAreaElement>("Job description").value).toBe(
      "Imported description with enough characters to analyse.",
    );

    dialog.mockResolvedValueOnce("/tmp/old.doc");
    bridge.on("read_document", () => {
      throw "Old .doc files aren't supported. Save it as .docx or PDF in Word first.";
    });
    await userEvent.click(screen.getByRole("button", { name: "From file" }));
    expect(screen.getByRole("alert").textContent).toBe(
      "Old .doc files aren't supported. Save it as .docx or PDF in Word first.",
    );
  });

  it("deletes a job after confirmation and empties the editor that held it", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    await openAnalyzer();
    await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
    await userEvent.click(screen.getByRole("button", { name: "Delete job" }));
    expect(bridge.callsOf("delete_job")).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Delete job" }));
    expect(confirm).toHaveBeenLastCalledWith(deleteQuestion("Backend Engineer"));
    expect(bridge.callsOf("delete_job")).toEqual([{ id: "j-1" }]);
    expect(screen.getByText("No target jobs yet.")).toBeTruthy();
    expect(screen.getByText("Select a job or add a new one.")).toBeTruthy();
  });
});
