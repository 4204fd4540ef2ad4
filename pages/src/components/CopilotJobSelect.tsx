// The "Interviewing for" choice of the copilot preferences: a saved job, or none. Choosing saves at once.
import type { Job } from "../bridge";
import { useAppStore, useAppStoreApi } from "../stores/appStore";
import { saveCopilot } from "../stores/settingsSave";
import { JobSelect } from "./JobSelect";

export function CopilotJobSelect({ jobs }: { jobs: Job[] }) {
  const app = useAppStoreApi();
  const jobId = useAppStore((s) => s.settings?.copilot.jobId ?? "");
  return (
    <JobSelect
      jobs={jobs}
      value={jobId}
      none="No specific job"
      onChange={(id) => void saveCopilot(app, { jobId: id === "" ? null : id })}
    />
  );
}
