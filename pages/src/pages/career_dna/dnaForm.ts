// The Career DNA form: filled from the service's record, saved back as the record it expects.

export const ROLE_LIMIT = 80;
export const MAX_ROLES = 15;
const MAX_SUGGESTIONS = 6;

export interface CareerDna {
  fullName?: string | null;
  currentDesignation?: string | null;
  yearsOfExperience?: number | null;
  currentCompany?: string | null;
  currentLocation?: string | null;
  technicalSkills?: { name?: string; proficiency?: string }[] | null;
  preferredJobTitles?: string[] | null;
  preferredLocations?: string[] | null;
  careerGoals?: string | null;
  employmentHistory?: { role?: string | null }[] | null;
  headline?: string | null;
}

export interface Readiness {
  completenessPercent?: number | null;
  careerReadinessScore?: number | null;
  readinessLabel?: string | null;
}

export interface DnaForm {
  fullName: string;
  currentDesignation: string;
  yearsOfExperience: string;
  currentCompany: string;
  currentLocation: string;
  preferredLocations: string;
  technicalSkills: string;
  roles: string[];
  careerGoals: string;
}

const str = (v: unknown) => (typeof v === "string" ? v : "");
const list = <T,>(v: T[] | null | undefined): T[] => (Array.isArray(v) ? v : []);

export function formFromDna(dna: CareerDna | null | undefined): DnaForm {
  const d = dna ?? {};
  return {
    fullName: str(d.fullName),
    currentDesignation: str(d.currentDesignation),
    yearsOfExperience: typeof d.yearsOfExperience === "number" ? String(d.yearsOfExperience) : "",
    currentCompany: str(d.currentCompany),
    currentLocation: str(d.currentLocation),
    preferredLocations: list(d.preferredLocations).join(", "),
    technicalSkills: list(d.technicalSkills)
      .map((s) => str(s?.name))
      .join(", "),
    roles: list(d.preferredJobTitles).filter((r) => typeof r === "string"),
    careerGoals: str(d.careerGoals),
  };
}

const splitCommas = (text: string) =>
  text
    .split(",")
    .map((p) => p.trim())
    .filter((p) => p !== "");

export function saveBody(form: DnaForm) {
  const years = Number(form.yearsOfExperience.trim());
  return {
    dna: {
      fullName: form.fullName.trim(),
      currentDesignation: form.currentDesignation.trim(),
      yearsOfExperience: form.yearsOfExperience.trim() !== "" && Number.isFinite(years) ? years : 0,
      currentCompany: form.currentCompany.trim(),
      currentLocation: form.currentLocation.trim(),
      technicalSkills: splitCommas(form.technicalSkills).map((name) => ({ name, proficiency: "Intermediate" })),
      preferredJobTitles: form.roles.map((r) => r.trim()),
      preferredLocations: splitCommas(form.preferredLocations),
      careerGoals: form.careerGoals.trim(),
    },
    changeNote: "Updated in the desktop app",
  };
}

const sameRole = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/** The list with the typed role added: white space collapsed, cut to 80, no case-blind repeat, 15 at most. */
export function addRole(roles: string[], typed: string): string[] {
  const role = typed.replace(/\s+/g, " ").trim().slice(0, ROLE_LIMIT);
  if (role === "" || roles.some((r) => sameRole(r, role))) return roles;
  return [...roles, role].slice(0, MAX_ROLES);
}

/** A suggestion clicked: added, or removed when already listed. */
export function toggleRole(roles: string[], role: string): string[] {
  return roles.some((r) => sameRole(r, role)) ? roles.filter((r) => !sameRole(r, role)) : addRole(roles, role);
}

/** Up to 6 roles from the resume's record: designation, each employment role, headline. */
export function roleSuggestions(dna: CareerDna | null | undefined): string[] {
  const d = dna ?? {};
  const candidates = [d.currentDesignation, ...list(d.employmentHistory).map((e) => e?.role), d.headline];
  const out: string[] = [];
  for (const c of candidates) {
    const role = str(c).trim();
    if (role.length < 2 || role.length > ROLE_LIMIT || out.some((r) => sameRole(r, role))) continue;
    out.push(role);
    if (out.length === MAX_SUGGESTIONS) break;
  }
  return out;
}

/** The service web site's host name for the page's explanation. */
export function webHost(apiBaseUrl: string | undefined): string {
  try {
    return new URL(apiBaseUrl ?? "").hostname || "orvanehq.online";
  } catch {
    return "orvanehq.online";
  }
}
