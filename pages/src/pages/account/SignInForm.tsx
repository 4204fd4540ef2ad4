import { useEffect, useState, type FormEvent } from "react";
import { accountApi, events, openExternal, siteUrl } from "../../bridge";
import type { LinkInfo } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { Tabs, type TabChoice } from "../../components/Tabs";
import { useAppStore } from "../../stores/appStore";
import { limitScalars } from "../settings/draft";
import {
  canSubmit,
  EMPTY_FIELDS,
  FIELD_LIMITS,
  linkOutcomeMessage,
  passwordPlaceholder,
  type SignInFields,
  type SignInTab,
} from "./signInRules";
import "./account.css";
import { Spinner } from "../../components/Spinner";

const DEFAULT_SITE = "https://www.orvanehq.online";
const TABS: TabChoice<SignInTab>[] = [
  { id: "signin", label: "Sign in" },
  { id: "create", label: "Create account" },
];

export function SignInForm({ initialTab = "signin" }: { initialTab?: SignInTab }) {
  const [tab, setTab] = useState<SignInTab>(initialTab);
  const [fields, setFields] = useState<SignInFields>(EMPTY_FIELDS);
  const [link, setLink] = useState<LinkInfo | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  // A Google link, its cancel or an email sign-in: one at a time, failing into the message line.
  const { busy, run } = useSingleAction<"link" | "cancel" | "submit">(setMessage);
  const site = useAppStore((s) => s.settings?.apiBaseUrl) || DEFAULT_SITE;

  useEffect(
    () =>
      events.onAccountChanged(({ status }) => {
        setLink(null);
        setMessage(linkOutcomeMessage(status));
      }),
    [],
  );

  const set = <K extends keyof SignInFields>(key: K, value: SignInFields[K]) =>
    setFields((f) => ({ ...f, [key]: value }));

  const startLink = () =>
    run("link", async () => {
      setLink(await accountApi.startLink());
    });

  // The wait ends whether or not the service took the cancel.
  const cancelLink = () =>
    run("cancel", async () => {
      try {
        await accountApi.cancelLink();
      } finally {
        setLink(null);
      }
    });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!canSubmit(tab, fields)) return;
    const email = fields.email.trim();
    await run("submit", async () => {
      if (tab === "create") {
        await accountApi.register(fields.name.trim(), email, fields.password, fields.acceptTerms);
      } else {
        await accountApi.login(email, fields.password);
      }
    });
  };

  if (link) {
    return (
      <div className="sign-in link-wait">
        <p>Finish signing in with Google in the browser window that just opened, and check this code matches:</p>
        <p className="user-code" aria-label="Sign-in code">
          {link.userCode}
        </p>
        <p className="waiting">
          <Spinner /> Waiting for you to approve…
        </p>
        <div className="button-row">
          <button type="button" className="secondary" onClick={() => openExternal(link.verificationUrl)}>
            Open the page again
          </button>
          <button type="button" className="secondary" onClick={cancelLink}>
            Cancel
          </button>
        </div>
      </div>
    );
  }

  const create = tab === "create";
  return (
    <div className="sign-in">
      <Tabs
        tabs={TABS}
        current={tab}
        onChoose={(t) => {
          setTab(t);
          setMessage(null);
        }}
      />
      <button type="button" className="google-button" disabled={busy !== null} onClick={startLink}>
        <Spinner on={busy === "link"} />
        Continue with Google
      </button>
      <div className="separator">or with email</div>
      <form className="email-form" onSubmit={submit} noValidate>
        {create ? (
          <input
            aria-label="Name"
            placeholder="Name"
            autoComplete="name"
            value={fields.name}
            onChange={(e) => set("name", limitScalars(e.target.value, FIELD_LIMITS.name))}
          />
        ) : null}
        <input
          aria-label="Email"
          placeholder="Email"
          type="email"
          autoComplete="email"
          value={fields.email}
          onChange={(e) => set("email", limitScalars(e.target.value, FIELD_LIMITS.email))}
        />
        <input
          aria-label="Password"
          placeholder={passwordPlaceholder(tab)}
          type="password"
          autoComplete={create ? "new-password" : "current-password"}
          value={fields.password}
          onChange={(e) => set("password", limitScalars(e.target.value, FIELD_LIMITS.password))}
        />
        {create ? (
          <label className="terms">
            <input
              type="checkbox"
              checked={fields.acceptTerms}
              onChange={(e) => set("acceptTerms", e.target.checked)}
            />
            <span>
              I agree to the{" "}
              <a href={siteUrl(site, "/terms")} target="_blank" rel="noreferrer">
                Terms
              </a>{" "}
              and{" "}
              <a href={siteUrl(site, "/privacy")} target="_blank" rel="noreferrer">
                Privacy Policy
              </a>
              .
            </span>
          </label>
        ) : null}
        <button type="submit" className="primary" disabled={!canSubmit(tab, fields) || busy !== null}>
          <Spinner on={busy === "submit"} />
          {create ? "Create account" : "Sign in"}
        </button>
      </form>
      {message ? (
        <p className="form-error" role="alert">
          {message}
        </p>
      ) : null}
    </div>
  );
}
