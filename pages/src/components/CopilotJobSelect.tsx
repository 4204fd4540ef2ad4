// The "Interviewing for" choice of the copilot preferences: a saved job, or none. Choosing saves at once.
import type { Job } from "../bridge";
import { useAppStore, useAppStoreApi } from "../stores/appStore";
import { saveCopilot } from "../stores/settingsSave";

export const jobLabel = (job: Job) => (job.company ? `${job.title} · ${job.company}` : job.title);

export function CopilotJobSelect({ jobs }: { jobs: Job[] }) {
  const app = useAppStoreApi();
  const jobId = useAppStore((s) => s.settings?.copilot.jobId ?? "");
  return (
    <select
      value={jobId}
      onChange={(e) => void saveCopilot(app, { jobId: e.target.value === "" ? null : e.target.value })}
    >
      <option value="">No specific job</option>
      {jobs.map((job) => (
        <option key={job.id} value={job.id}>
          {jobLabel(job)}
        </option>
      ))}
    </select>
  );
}
