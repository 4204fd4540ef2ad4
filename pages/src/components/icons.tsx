// Small inline icons; drawn with currentColor so they follow the theme.
const common = { width: 16, height: 16, viewBox: "0 0 24 24", fill: "none", stroke: "currentColor",
  strokeWidth: 2, strokeLinecap: "round", strokeLinejoin: "round", "aria-hidden": true } as const;

export const InfoIcon = () => (
  <svg {...common}><circle cx="12" cy="12" r="10" /><path d="M12 16v-4M12 8h.01" /></svg>
);
export const ShieldIcon = () => <svg {...common}><path d="M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z" /></svg>;
export const MinimizeIcon = () => <svg {...common}><path d="M5 12h14" /></svg>;
export const MaximizeIcon = () => <svg {...common}><rect x="5" y="5" width="14" height="14" rx="1" /></svg>;
export const RestoreIcon = () => (
  <svg {...common}><rect x="4" y="8" width="12" height="12" rx="1" /><path d="M8 8V4h12v12h-4" /></svg>
);
export const CloseIcon = () => <svg {...common}><path d="M6 6l12 12M18 6L6 18" /></svg>;
export const AlertIcon = () => (
  <svg {...common}><circle cx="12" cy="12" r="10" /><path d="M12 8v4M12 16h.01" /></svg>
);
export const MonitorIcon = () => (
  <svg {...common}><rect x="2" y="3" width="20" height="14" rx="2" /><path d="M8 21h8M12 17v4" /></svg>
);
export const LogoMark = () => (
  <svg width="28" height="28" viewBox="0 0 32 32" aria-hidden="true">
    <rect width="32" height="32" rx="8" fill="var(--accent)" />
    <circle cx="16" cy="16" r="8" fill="none" stroke="#fff" strokeWidth="3" />
  </svg>
);
export const PencilIcon = () => (
  <svg {...common} className="pencil-icon"><path d="M12 20h9M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4z" /></svg>
);
export const MicIcon = () => (
  <svg {...common}><rect x="9" y="2" width="6" height="12" rx="3" /><path d="M5 10a7 7 0 0 0 14 0M12 17v5" /></svg>
);
export const SpeakerIcon = () => (
  <svg {...common}><path d="M11 5 6 9H2v6h4l5 4zM15.5 8.5a5 5 0 0 1 0 7M19 5a10 10 0 0 1 0 14" /></svg>
);
