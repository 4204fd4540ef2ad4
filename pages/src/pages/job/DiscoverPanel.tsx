// Live openings from the job service: a search that follows the typed text once typing pauses,
// and every change of location at once.
import { useCallback, useEffect, useRef, useState } from "react";
import { jobsApi, openExternal } from "../../bridge";
import {
  DEFAULT_LOCATION,
  DEFAULT_SEARCH,
  LOCATION_GROUPS,
  opportunitiesQuery,
  opportunityLine,
  readSearchReply,
  SEARCH_PAUSE_MS,
  SHOWN_SKILLS,
  type Opportunity,
} from "./jobRules";
import { Spinner } from "../../components/Spinner";

interface DiscoverPanelProps {
  /** The opening being turned into a target job, if any; every target button waits for it. */
  targeting: Opportunity | null;
  onTarget(opening: Opportunity): void;
}

export function DiscoverPanel({ targeting, onTarget }: DiscoverPanelProps) {
  const [text, setText] = useState(DEFAULT_SEARCH);
  const [location, setLocation] = useState(DEFAULT_LOCATION);
  const [openings, setOpenings] = useState<Opportunity[]>([]);
  const [sources, setSources] = useState<string[]>([]);
  const [searching, setSearching] = useState(false);
  // Searches may overlap (a slow reply, then a new location); only the latest one may change the list.
  const latest = useRef(0);
  // Each search holds a pool thread for the whole service call, so typing waits for a pause
  // instead of sending one per key.
  const typingPause = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const stopWaiting = () => clearTimeout(typingPause.current);

  const search = useCallback(async (query: string, where: string) => {
    const serial = ++latest.current;
    setSearching(true);
    try {
      const reply = readSearchReply(await jobsApi.searchOpportunities(opportunitiesQuery(query, where)));
      if (serial === latest.current && reply) {
        setOpenings(reply.opportunities);
        setSources(reply.sources);
      }
    } catch {
      // A failed search leaves the list as it was; the next change searches again.
    } finally {
      if (serial === latest.current) setSearching(false);
    }
  }, []);

  useEffect(() => {
    void search(DEFAULT_SEARCH, DEFAULT_LOCATION);
    return stopWaiting;
  }, [search]);

  const type = (next: string) => {
    setText(next);
    stopWaiting();
    typingPause.current = setTimeout(() => void search(next, location), SEARCH_PAUSE_MS);
  };

  const chooseLocation = (next: string) => {
    setLocation(next);
    stopWaiting();
    void search(text, next);
  };

  const searchAgain = () => {
    if (searching) return;
    stopWaiting();
    void search(text, location);
  };

  return (
    <div className="discover">
      <form
        className="job-search"
        role="search"
        onSubmit={(e) => {
          e.preventDefault();
          searchAgain();
        }}
      >
        <input
          type="text"
          aria-label="Search jobs"
          placeholder="Role, skill, or keyword (e.g. SDE-2, Full Stack, Java AWS, React)..."
          value={text}
          onChange={(e) => type(e.target.value)}
        />
        <select aria-label="Location Filter" value={location} onChange={(e) => chooseLocation(e.target.value)}>
          {LOCATION_GROUPS.map((group) => (
            <optgroup key={group.label} label={group.label}>
              {group.choices.map((choice) => (
                <option key={choice.value} value={choice.value}>
                  {choice.label}
                </option>
              ))}
            </optgroup>
          ))}
        </select>
        <button type="submit" className="primary" disabled={searching}>
          Search
        </button>
      </form>
      {sources.length > 0 ? <p className="muted feeds">Live Feeds: {sources.join(", ")}</p> : null}
      {searching ? (
        <p className="waiting">
          <Spinner />
          Scanning live Indian IT postings across Bengaluru, Hyderabad, Pune, Mumbai, Delhi NCR & Chennai...
        </p>
      ) : openings.length === 0 ? (
        <section className="card empty-card">
          <p>No live job openings found for this search.</p>
          <p className="muted">Try searching for broader keywords like "Software Engineer" or selecting "All India".</p>
        </section>
      ) : (
        <ul className="openings" aria-label="Job openings">
          {openings.map((o, index) => (
            <li key={`${o.id}-${index}`} className="card opening">
              <div className="opening-head">
                <div>
                  <h3>{o.title}</h3>
                  <p className="opening-company">{o.company}</p>
                </div>
                {o.fitScore !== null ? <span className="fit-badge">{o.fitScore}% Fit</span> : null}
              </div>
              <p className="muted">{opportunityLine(o)}</p>
              {o.whyItFits ? <p className="why-it-fits">{o.whyItFits}</p> : null}
              {o.requiredSkills.length > 0 ? (
                <ul className="chips" aria-label="Required skills">
                  {o.requiredSkills.slice(0, SHOWN_SKILLS).map((skill, i) => (
                    <li key={`${skill}-${i}`} className="chip">
                      {skill}
                    </li>
                  ))}
                </ul>
              ) : null}
              <div className="button-row">
                <button
                  type="button"
                  className="primary"
                  disabled={targeting !== null}
                  onClick={() => onTarget(o)}
                >
                  <Spinner on={targeting === o} />
                  Analyze Fit & Set Target
                </button>
                {o.applyUrl ? (
                  <button type="button" className="secondary" onClick={() => openExternal(o.applyUrl)}>
                    Apply
                  </button>
                ) : null}
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
