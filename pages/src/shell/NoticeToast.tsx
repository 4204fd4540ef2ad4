import { InfoIcon } from "../components/icons";
import { useAppStore } from "../stores/appStore";

export function NoticeToast() {
  const notice = useAppStore((s) => s.notice);
  if (!notice) return null;
  return (
    <div className="notice-toast" role="status">
      <InfoIcon />
      <span>{notice}</span>
    </div>
  );
}
