import { LogoMark } from "../components/icons";
import { SignInForm } from "../pages/account/SignInForm";

const POINTS = [
  "Live copilot: hears the interviewer and suggests answers in real time",
  "Answers come from your own resume, notes and the job description",
  "Practice with realistic questions and get scored feedback",
  "Your resume, notes and transcripts stay on this PC",
];

export function WelcomeScreen({ onSkip }: { onSkip(): void }) {
  return (
    <div className="welcome">
      <div className="welcome-intro">
        <div className="brand">
          <LogoMark />
          <div className="brand-name">Orvane</div>
        </div>
        <h1>Walk into every interview prepared.</h1>
        <ul className="welcome-points">
          {POINTS.map((p) => (
            <li key={p}>{p}</li>
          ))}
        </ul>
      </div>
      <div className="card welcome-card">
        <h2>Get started</h2>
        <SignInForm initialTab="create" />
        <button type="button" className="link-button skip-link" onClick={onSkip}>
          Continue without an account (on-device features only)
        </button>
      </div>
    </div>
  );
}
