import { useEffect } from "react";
import { accountApi } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { accountStore, useAccount } from "../../stores/accountStore";
import { SignInForm } from "./SignInForm";
import "./account.css";

export const SIGN_OUT_QUESTION = "Sign this PC out of your Orvane account?";

export default function AccountPage() {
  const status = useAccount((s) => s.status);
  const error = useAccount((s) => s.error);
  const { busy: signingOut, error: signOutError, run } = useSingleAction<"signOut">();

  useEffect(() => {
    void accountStore.getState().refresh();
  }, []);

  const signOut = async () => {
    if (signingOut !== null || !window.confirm(SIGN_OUT_QUESTION)) return;
    // The status is read again either way: a failed sign-out may still have ended the session.
    await run("signOut", async () => {
      try {
        await accountApi.signOut();
      } finally {
        await accountStore.getState().refresh();
      }
    });
  };

  let body;
  // A later re-read keeps the current view, so a sign-in form in use isn't torn down under the user.
  if (error !== null) {
    body = (
      <p className="status-error">
        {error}{" "}
        <button type="button" className="link-button" onClick={() => void accountStore.getState().refresh()}>
          Try again
        </button>
      </p>
    );
  } else if (status === null) {
    body = <p className="muted">Checking your account…</p>;
  } else if (status.signedIn) {
    const email = status.user?.email ?? "";
    const name = status.user?.name || email;
    const device = status.device?.name ?? "";
    body = (
      <div className="card account-card">
        <div className="account-name">{name}</div>
        <div className="muted">{[email, device].filter(Boolean).join(" · ")}</div>
        <button type="button" className="secondary" onClick={signOut}>
          Sign out
        </button>
        {signOutError ? <p className="warning-text">{signOutError}</p> : null}
      </div>
    );
  } else {
    body = (
      <div className="card">
        <SignInForm />
      </div>
    );
  }

  return (
    <section className="page account-page">
      <h1>Account</h1>
      <p className="muted">
        Live answers, cloud transcription and practice feedback use AI through your Orvane account. Your resume,
        knowledge base, jobs, transcripts and answers are stored only on this PC.
      </p>
      {body}
    </section>
  );
}
