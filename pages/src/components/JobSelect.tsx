// A select over the saved jobs, optionally led by a "no job" entry (value ""). Pages word a job
// their own way through `label`.
import type { Job } from "../bridge";
import { ChoiceSelect } from "./ChoiceSelect";

export const jobLabel = (job: Job) => (job.company ? `${job.title} · ${job.company}` : job.title);

interface Props {
  jobs: Job[];
  value: string;
  onChange: (jobId: string) => void;
  /** The text of the leading "no job" entry; without it only the jobs are listed. */
  none?: string;
  label?: (job: Job) => string;
}

export function JobSelect({ jobs, value, onChange, none, label = jobLabel }: Props) {
  const choices = jobs.map((job) => ({ value: job.id, label: label(job) }));
  return (
    <ChoiceSelect
      value={value}
      choices={none === undefined ? choices : [{ value: "", label: none }, ...choices]}
      onChange={onChange}
    />
  );
}
